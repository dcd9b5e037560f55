#!/usr/bin/env bash
# The 32-bit unit test program under qemu-i386 on one emulated processor, which must offer the
# search kernel named (the program checks it). Prints gtest's summary as the run's figures.
#   emulated_unit_tests.sh CPU EXPECTED_LEVEL UNIT_TEST_PROGRAM
set -uo pipefail
cpu=$1 level=$2 program=$3
log=$(mktemp)
QZSETUP_EXPECTED_SEARCH_LEVEL=$level qemu-i386 -cpu "$cpu" "$program" --gtest_brief=1 >"$log" 2>&1
status=$?
[[ $status -eq 0 ]] || tail -n 60 "$log"
grep '^figures: ' "$log" | sed "s|^figures: |figures: qemu-i386 -cpu $cpu: |"
summary=$(grep -E '^\[  (PASSED|FAILED)  \]|tests? ran' "$log" | paste -sd ';' -)
echo "figures: qemu-i386 -cpu $cpu: $summary (exit status $status)"
rm -f "$log"
exit $status
