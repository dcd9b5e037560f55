#!/usr/bin/env bash
# The 32-bit unit test program under qemu-i386 on one emulated processor, which must offer the
# search kernel named (the program checks it). Prints one line of figures for the run: the kernel
# the program saw offered and gtest's summary.
#   emulated_unit_tests.sh CPU EXPECTED_LEVEL UNIT_TEST_PROGRAM
set -uo pipefail
cpu=$1 level=$2 program=$3
log=$(mktemp)
QZSETUP_EXPECTED_SEARCH_LEVEL=$level qemu-i386 -cpu "$cpu" "$program" --gtest_brief=1 >"$log" 2>&1
status=$?
[[ $status -eq 0 ]] || tail -n 60 "$log"
offered=$(sed -n 's/^figures: the processor offers the \(.*\) search kernel$/\1/p' "$log")
summary=$(grep -E '^\[  (PASSED|FAILED)  \]|tests? ran' "$log" | paste -sd ';' - | sed 's/;/; /g')
echo "figures: qemu-i386 -cpu $cpu: offers ${offered:-no level} (expected $level); ${summary:-no summary: the program died} (exit status $status)"
rm -f "$log"
exit $status
