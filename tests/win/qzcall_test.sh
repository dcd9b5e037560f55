#!/usr/bin/env bash
# qzcall.exe under Wine, one table of invocations: what it prints (the answer, then the reason: the
# library's own by its name and meaning, from qzsetup.h, each with the system's text), on which
# stream, and the exit status a script sees (0 found, 1 not found, 2 usage, 3 no usable DLL, 4 no
# such command, 5 not looked up).
#
# Usage: qzcall_test.sh SOURCE_DIR BIN_DIR GATE_PHRASE
set -uo pipefail
source_dir=$1
bin=$2
gate=$3
. "$source_dir/tests/win/kit_checks.sh"

class=QzCallTestApp
title="qzcall test window"
make_scratch

printf 'log\0install: R e a d y\0' > "$scratch/setup.log"
log=$(win_path "$scratch/setup.log")
# A copy of the probe with no DLL beside it: it must not find one anywhere else.
mkdir "$scratch/alone"
cp "$bin/qzcall.exe" "$scratch/alone/"

# run_case NAME STATUS STDOUT STDERR_PATTERN PROGRAM ARGS...
run_case() {
  local name=$1 status=$2 out=$3 err_pattern=$4
  shift 4
  local got_out got_err got_status
  (cd "$scratch" && wine "$@" >"$scratch/stdout" 2>"$scratch/stderr")
  got_status=$?
  got_out=$(tr -d '\r' < "$scratch/stdout")
  got_err=$(tr -d '\r' < "$scratch/stderr")
  check "$name: exit status" "$status" "$got_status"
  check "$name: output" "$out" "$got_out"
  if [[ $got_err == $err_pattern ]]; then
    check "$name: message" ok ok
  else
    check "$name: message" "$err_pattern" "$got_err"
  fi
  if [[ $status -eq 2 ]]; then
    check "$name: the usage message is one line" 1 "$(wc -l < "$scratch/stderr")"
  fi
}

# A path to QZSETUP.dll of exactly 259 characters (MAX_PATH less the terminator), padded with ".\".
dll_259() {
  local base name=QZSETUP.dll pad=""
  base="$(win_path "$bin")\\"
  while (( ${#base} + ${#pad} + ${#name} < 259 )); do pad+='.\'; done
  (( ${#base} + ${#pad} + ${#name} == 260 )) && pad="${pad:2}\\"
  printf '%s%s%s' "$base" "$pad" "$name"
}

# reason ANSWER_LINE REASON: what qzcall prints, the answer and then the reason with Wine's text.
reason() {
  printf '%s\nreason %s' "$1" "$2"
}
success="0: Success."
# own NAME SYSTEM_TEXT: how qzcall names one of the library's reasons, with its meaning as
# qzsetup.h gives it.
own() {
  local whose code name system meaning
  while IFS=$'\t' read -r whose code name system meaning; do
    [[ $name == "$1" ]] && printf '%s, %s: %s (%s)' "$code" "$name" "$meaning" "$2"
  done < <(bash "$source_dir/scripts/reasons.sh")
}

probe="$bin/qzcall.exe"
usage='usage: qzcall \[--dll PATH\] CODE TEXT*'

hold_window "$bin/window_holder.exe" "$class" "$title" "$scratch"
window="$((window_handle)): window $window_handle"

run_case "no arguments"                 2 "" "$usage" "$probe"
run_case "a code without a text"        2 "" "$usage" "$probe" 1000
run_case "a code that is not a number"  2 "" "$usage" "$probe" abc "x"
run_case "a code with trailing letters" 2 "" "$usage" "$probe" 1000x "x"
run_case "a code beyond 32 bits"        2 "" "$usage" "$probe" 4294968296 "x"
run_case "one argument too many"        2 "" "$usage" "$probe" 1000 "a" "b"
run_case "--dll without a path"         2 "" "$usage" "$probe" --dll
run_case "--dll without code and text"  2 "" "$usage" "$probe" --dll "$bin/QZSETUP.dll"
run_case "--dll after the code"         2 "" "$usage" "$probe" 1000 --dll "x"
run_case "code 7 has no command"        4 "$(reason "-42: no such command" "$(own SETUP_ERROR_NO_COMMAND "Invalid function.")")" "" "$probe" 7 "x"
run_case "code -1 has no command"       4 "$(reason "-42: no such command" "$(own SETUP_ERROR_NO_COMMAND "Invalid function.")")" "" "$probe" -1 ""
run_case "1000, the text is there"      0 "$(reason "1: found" "$success")" "" "$probe" 1000 "$log,$gate,Ready"
run_case "1000, the text is not there"  1 "$(reason "0: not found" "$success")" "" "$probe" 1000 "$log,$gate,Steady"
run_case "1000, a wrong gate phrase"    5 "$(reason "0: not looked up" "$(own SETUP_ERROR_WRONG_GATE "Invalid access.")")" "" "$probe" 1000 "$log,${gate%?},Ready"
run_case "1000, a missing file"         1 "$(reason "0: not found" "2: File not found.")" "" "$probe" 1000 "$log.missing,$gate,Ready"
run_case "1002, by class"               0 "$(reason "$window" "$success")" "" "$probe" 1002 "$class"
run_case "1002, by class and title"     0 "$(reason "$window" "$success")" "" "$probe" 1002 "$class,$title"
run_case "1002, by title"               0 "$(reason "$window" "$success")" "" "$probe" 1002 ",$title"
run_case "1000, a missing folder"       1 "$(reason "0: not found" "3: Path not found.")" "" "$probe" 1000 "$log.missing\\x,$gate,Ready"
run_case "1000, a folder"               1 "$(reason "0: not found" "5: Access denied.")" "" "$probe" 1000 "$(win_path "$scratch"),$gate,Ready"
run_case "1000, a text far too long"    5 "$(reason "0: not looked up" "$(own SETUP_ERROR_FIELD_TOO_LONG "Bad length.")")" "" "$probe" 1000 "$log,$gate,$(printf 'x%.0s' {1..100})"
run_case "1000, a device"               5 "$(reason "0: not looked up" "$(own SETUP_ERROR_NOT_A_FILE "Request not supported.")")" "" "$probe" 1000 "NUL,$gate,Ready"
# A class too long for its field: no lookup ran, so "no window" would be a guess.
run_case "1002, a class too long"       5 "$(reason "0: not looked up" "$(own SETUP_ERROR_FIELD_TOO_LONG "Bad length.")")" "" "$probe" 1002 "${class}${class}"
run_case "1002, no such class"          1 "$(reason "0: no window" "$success")" "" "$probe" 1002 "QzNoSuchClass"
run_case "--dll names a missing file"   3 "" "qzcall: cannot load *" \
         "$probe" --dll "$(win_path "$scratch/missing.dll")" 1000 "$log,$gate,Ready"
run_case "--dll names a DLL without the export" 3 "" "qzcall: * does not export qzSetupAPI" \
         "$probe" --dll "C:\\windows\\system32\\kernel32.dll" 1000 "$log,$gate,Ready"
run_case "no QZSETUP.dll beside qzcall.exe" 3 "" "qzcall: cannot load *" \
         "$scratch/alone/qzcall.exe" 1000 "$log,$gate,Ready"
run_case "--dll finds the DLL elsewhere" 0 "$(reason "1: found" "$success")" "" \
         "$scratch/alone/qzcall.exe" --dll "$(win_path "$bin/QZSETUP.dll")" 1000 "$log,$gate,Ready"
run_case "--dll with a path of 259 characters" 0 "$(reason "1: found" "$success")" "" \
         "$scratch/alone/qzcall.exe" --dll "$(dll_259)" 1000 "$log,$gate,Ready"
# Cut to 259 characters this path would name the DLL above: it must be refused, not cut.
run_case "--dll with a longer path" 3 "" "qzcall: cannot load QZSETUP.dll: its path is longer than 259 bytes" \
         "$scratch/alone/qzcall.exe" --dll "$(dll_259).unused" 1000 "$log,$gate,Ready"

finish qzcall_test
