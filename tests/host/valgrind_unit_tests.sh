#!/usr/bin/env bash
# Memcheck over the whole unit test program: any error, or a definite or indirect leak, fails it.
# Prints valgrind's own summary lines as the run's figures; the program's output (its own figures
# are the plain run's to print) only when it fails.
#   valgrind_unit_tests.sh UNIT_TEST_PROGRAM
set -uo pipefail
log=$(mktemp)
valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect "$1" --gtest_brief=1 >"$log" 2>&1
status=$?
[[ $status -eq 0 ]] || cat "$log"
summary=$(grep -E '^==[0-9]+== +(ERROR SUMMARY|in use at exit)' "$log" | sed -E 's/^==[0-9]+== +//' |
  paste -sd ';' - | sed 's/;/; /g')
echo "figures: valgrind memcheck: $summary"
rm -f "$log"
exit $status
