#!/usr/bin/env bash
# Memcheck over the whole unit test program: any error, or a definite or indirect leak, fails it.
# Prints valgrind's own summary lines as the run's figures.
#   valgrind_unit_tests.sh UNIT_TEST_PROGRAM
set -uo pipefail
log=$(mktemp)
valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect "$1" --gtest_brief=1 2>"$log"
status=$?
[[ $status -eq 0 ]] || cat "$log"
summary=$(grep -E 'ERROR SUMMARY|in use at exit' "$log" | sed -E 's/^==[0-9]+== +//' | paste -sd ';' -)
echo "figures: valgrind memcheck: $summary"
rm -f "$log"
exit $status
