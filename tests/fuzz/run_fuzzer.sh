#!/usr/bin/env bash
# Runs the fuzzer for a number of seconds from the committed seeds plus the corpus it grew before
# (kept in the work folder), and fails on any finding. Prints the executions and the time taken.
#   run_fuzzer.sh FUZZER WORK_FOLDER SECONDS DICTIONARY
# The dictionary is the one the build filled in with its gate phrase (generated/setup_api.dict).
set -uo pipefail
fuzzer=$1 work=$2 seconds=$3 dictionary=$4
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work/corpus" "$work/findings"
log="$work/last-run.log"
# New inputs go to the first folder; the committed seeds are only read.
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict="$dictionary" -artifact_prefix="$work/findings/" -print_final_stats=1 \
  "$work/corpus" "$here/corpus" >"$log" 2>&1
status=$?
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log"
  echo "fuzzer finding (exit $status); the input is in $work/findings/"
  exit 1
fi
runs=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1)
echo "figures: fuzzing: ${runs:-no summary}s, corpus $(ls "$work/corpus" | wc -l) inputs, no finding"
grep -q '^Done ' "$log"
