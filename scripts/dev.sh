#!/usr/bin/env bash
# The developer loop: configures one tree of scripts/trees.sh if it needs it (the settings make test
# uses), always rebuilds it, then runs its tests, or those whose names match TEST-REGEX (a ctest -R
# regex): under Wine, in make test's prefix, for the Windows trees. Tests that take another tree
# (the kit checks of the win tree take win64's binaries) get that tree rebuilt first.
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
# Tests labelled x64_tree take the x64 tree's binaries: rebuild it too, lest they check stale ones.
if ctest --test-dir "$build/$tree" -N -L '^x64_tree$' "${chosen[@]}" | grep -q 'Total Tests: [1-9]'; then
  echo "== win64: building, for the tests that take its binaries"
  build_tree win64 || exit 1
  tree_settings "$tree"
fi

echo "== $tree: $tree_title${regex:+, those matching $regex}"
[[ $tree_wine -eq 1 ]] && wine_ready
rm -f "$build/$tree/results.xml"
ctest --test-dir "$build/$tree" --output-on-failure -j "$(nproc)" --output-junit "$build/$tree/results.xml" \
  "${chosen[@]}"
status=$?
python3 scripts/ctest_report.py skips "$build/$tree/results.xml"
[[ $tree_wine -eq 1 ]] && wineserver -k 2>/dev/null
exit $status
