#!/usr/bin/env bash
# The developer loop: configures one tree of scripts/trees.sh if it needs it (the settings make test
# uses), always rebuilds it, then runs its tests, or those whose names match TEST-REGEX (a ctest -R
# regex): under Wine, in make test's prefix, for the Windows trees. Tests that take another tree
# (the kit checks of the win tree take win64's binaries) get that tree rebuilt too.
# Prints what make test prints of a tree: each failure's own output, the figures and the counts;
# ctest's whole log is left in build/TREE/ctest-output.txt. A regex that chooses no test fails the
# run; a failed run ends with the command that reruns its failures alone (in make's form when
# QZSETUP_RERUN_AS=make, as make check sets it).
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
# The tests are known once the tree is built: the unit tests' names come from the program itself.
if ! ctest --test-dir "$build/$tree" -N "${chosen[@]}" | grep -q 'Total Tests: [1-9]'; then
  echo "no test of the $tree tree matches ${regex:-anything}: nothing was run" \
    "(ctest --test-dir ${build#"$PWD/"}/$tree -N lists its tests)"
  exit 1
fi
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
dir=$build/$tree
rm -f "$dir/results.xml"
ctest --test-dir "$dir" -j "$jobs" --no-tests=error --output-junit "$dir/results.xml" \
  --test-output-size-passed 1048576 --test-output-size-failed 1048576 "${chosen[@]}" \
  >"$dir/ctest-output.txt" 2>&1
status=$?
summary=$(mktemp)
python3 scripts/ctest_report.py tree "$summary" "$tree" "$dir/results.xml"
python3 scripts/ctest_report.py skips "$dir/results.xml"
rm -f "$summary"
if [[ ${QZSETUP_RERUN_AS:-} == make ]]; then
  python3 scripts/ctest_report.py rerun "$dir/results.xml" make check "TREE=$tree" TEST=
else
  python3 scripts/ctest_report.py rerun "$dir/results.xml" scripts/dev.sh "$tree" ""
fi
[[ $tree_wine -eq 1 ]] && wineserver -k 2>/dev/null
exit $status
