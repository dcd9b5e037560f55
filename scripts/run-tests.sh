#!/usr/bin/env bash
# Every test: each tree of scripts/trees.sh in turn (the host trees: the unit tests over the
# stand-in, plain with valgrind, under sanitizers and the fuzzer, and as a 32-bit program under
# emulated processors; the two Windows trees under Wine; the tables that depend on the gate phrase
# again with another phrase), all with the gate phrase GATE_PHRASE or the default. Runs itself under
# one xvfb-run, so that every Wine process shares one display.
# Prints little on success: a line per tree, the figures the tests print, a closing block with each
# tree's counts and the reason for every skip. A failed test is shown by name with its own output.
# Ends with one line, alone: N passed, N failed, N skipped.
#   run-tests.sh [TREE...]   the trees named, in the order given (default: all of them)
set -uo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/trees.sh"
under_display "scripts/$(basename "$0")" "$@"

summary=$build/test-summary.tsv
mkdir -p "$build"
: >"$summary"

# run_tree NAME: builds the tree and runs its tests, every test's output kept in a JUnit file.
run_tree() {
  local name=$1 dir=$build/$1
  echo "== $name: building"
  if ! build_tree "$name"; then
    python3 scripts/ctest_report.py broken "$summary" "$name" "the tree does not build"
    return
  fi
  echo "== $name: $tree_title"
  [[ $tree_wine -eq 1 ]] && wine_ready
  rm -f "$dir/results.xml"
  # Figures come from passed tests' output, so all of it is kept.
  ctest --test-dir "$dir" -j "$jobs" --output-junit "$dir/results.xml" \
    --test-output-size-passed 1048576 --test-output-size-failed 1048576 "${tree_tests[@]}" \
    >"$dir/ctest-output.txt" 2>&1
  python3 scripts/ctest_report.py tree "$summary" "$name" "$dir/results.xml"
}

chosen=("$@")
[[ ${#chosen[@]} -gt 0 ]] || chosen=("${trees[@]}")
for name in "${chosen[@]}"; do
  if tree_settings "$name"; then
    run_tree "$name"
  else
    echo "no tree $name; the trees are: ${trees[*]}"
    python3 scripts/ctest_report.py broken "$summary" "$name" "no such tree"
  fi
done
wineserver -k 2>/dev/null || true

echo
python3 scripts/ctest_report.py close "$summary"
! grep -q '^fail' "$summary"
