#!/usr/bin/env bash
# Memcheck over the whole unit test program: any error, or a definite or indirect leak, fails it.
# Prints valgrind's own summary lines as the run's figures; the program's output (its own figures
# are the plain run's to print) only when it fails: all of it when valgrind found an error or the
# program died, else the names of the failed tests alone, each of which its own test reports in full.
#   valgrind_unit_tests.sh UNIT_TEST_PROGRAM
set -uo pipefail
log=$(mktemp)
valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect "$1" --gtest_brief=1 >"$log" 2>&1
status=$?
# 1: valgrind found nothing (it would exit 99) and the program ended of itself, with failed tests.
if [[ $status -eq 1 ]] && grep -q '^\[  FAILED  \]' "$log"; then
  echo "failed tests (the run of each one alone shows its output):"
  grep '^\[  FAILED  \]' "$log"
elif [[ $status -ne 0 ]]; then
  cat "$log"
fi
summary=$(grep -E '^==[0-9]+== +(ERROR SUMMARY|in use at exit)' "$log" | sed -E 's/^==[0-9]+== +//' |
  paste -sd ';' - | sed 's/;/; /g')
echo "figures: valgrind memcheck: $summary"
rm -f "$log"
exit $status
