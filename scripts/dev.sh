#!/usr/bin/env bash
# The developer loop: configures one tree of scripts/trees.sh if it needs it (the settings make test
# uses), always rebuilds it, then runs its tests, or those whose names match TEST-REGEX (a ctest -R
# regex): under Wine, in make test's prefix, for the Windows trees. Tests that take another tree
# (the kit checks of the win tree take win64's binaries) get that tree rebuilt too.
#   scripts/dev.sh TREE [TEST-REGEX]        (make check TREE=... TEST=...)
#   e.g. scripts/dev.sh host 'SearchTable'  scripts/dev.sh win 'wine\.qzcall'
set -uo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/trees.sh"

usage() {
  echo "usage: scripts/dev.sh TREE [TEST-REGEX]; the trees: ${trees[*]}" >&2
  exit 2
}
[[ $# -ge 1 && $# -le 2 && -n $1 ]] || usage
tree=$1
regex=${2:-}
tree_settings "$tree" || usage
[[ $tree_wine -eq 1 ]] && under_display "scripts/$(basename "$0")" "$@"

chosen=("${tree_tests[@]}")
[[ -n $regex ]] && chosen+=(-R "$regex")

echo "== $tree: building"
build_tree "$tree" || exit 1
# A test labelled needs_OTHER takes the binaries of the tree OTHER: that tree is rebuilt too, lest
# the test check stale ones.
for other in "${trees[@]}"; do
  if ctest --test-dir "$build/$tree" -N -L "^needs_$other\$" "${chosen[@]}" | grep -q 'Total Tests: [1-9]'; then
    echo "== $other: building, for the tests that take its binaries"
    build_tree "$other" || exit 1
  fi
done
tree_settings "$tree"

echo "== $tree: $tree_title${regex:+, those matching $regex}"
[[ $tree_wine -eq 1 ]] && wine_ready
rm -f "$build/$tree/results.xml"
ctest --test-dir "$build/$tree" --output-on-failure -j "$(nproc)" --output-junit "$build/$tree/results.xml" \
  "${chosen[@]}"
status=$?
python3 scripts/ctest_report.py skips "$build/$tree/results.xml"
[[ $tree_wine -eq 1 ]] && wineserver -k 2>/dev/null
exit $status
