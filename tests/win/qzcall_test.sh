#!/usr/bin/env bash
# qzcall.exe under Wine, one table of invocations: what it prints (the answer, then the reason: the
# library's own by its name and meaning, from qzsetup.h, each with the system's text; then the
# route of the three questions, and the fields of a raw text with more commas than its command
# has), on which stream, and the exit status a script sees (0 found, 1 not found, 2 usage, 3 no
# usable DLL, 4 no such command, 5 not looked up, 6 no such file, 7 could not check). Names outside
# the ANSI code page, in the texts, the names and qzcall's own folder, run under code page 1252,
# and a few again under 932, which spells Japanese.
#
# Usage: qzcall_test.sh SOURCE_DIR BIN_DIR GATE_PHRASE
set -uo pipefail
source_dir=$1
bin=$2
gate=$3
. "$source_dir/tests/win/kit_checks.sh"

class=QzCallTestApp
title="qzcall test window"
# A title that code page 1252 lacks; its best fit, Migrated - MyApp, is another window's.
wide_title="Mĭgrated - MyApp"
make_scratch
use_code_page 1252 || { finish qzcall_test; exit; }

printf 'log\0install: R e a d y\0' > "$scratch/setup.log"
log=$(win_path "$scratch/setup.log")
# A marker that best fit would find for Mĭgrated; the same file in a folder outside every code
# page but 932 and 936, and in one with a comma, whose name up to the comma is no file.
printf 'settings\0M i g r a t e d\0' > "$scratch/app.cfg"
mkdir "$scratch/データ" "$scratch/My App, Inc" "$scratch/Pkg📦"
cp "$scratch/app.cfg" "$scratch/データ/"
cp "$scratch/app.cfg" "$scratch/My App, Inc/"
app=$(win_path "$scratch/app.cfg")
japanese=$(win_path "$scratch/データ/app.cfg")
comma=$(win_path "$scratch/My App, Inc/app.cfg")
# A file that the window's holder keeps open for writing.
held="$scratch/held.cfg"
# A copy of the probe with no DLL beside it: it must not find one anywhere else; and copies with
# and without one in folders that the code page cannot spell.
mkdir "$scratch/alone" "$scratch/データ/bin" "$scratch/データ/alone" "$scratch/Pkg📦/bin"
for folder in alone データ/bin データ/alone Pkg📦/bin; do
  cp "$bin/qzcall.exe" "$scratch/$folder/"
done
cp "$bin/QZSETUP.dll" "$scratch/データ/bin/"
cp "$bin/QZSETUP.dll" "$scratch/Pkg📦/bin/"

# as_said EXPECTED GOT: EXPECTED when GOT is it, with any text in place of <8.3> (the short folder
# names that Wine makes up) and of <text> (the system's text in the language of the code page's
# locale); else GOT.
as_said() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\\*?]/\\&/g')
  pattern=${pattern//<8.3>/*}
  pattern=${pattern//<text>/*}
  if [[ $2 == $pattern ]]; then printf '%s' "$1"; else printf '%s' "$2"; fi
}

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
  check "$name: output" "$out" "$(as_said "$out" "$got_out")"
  # Names and the system's texts alike, never the code page's bytes beside UTF-8.
  check "$name: its output is UTF-8" yes \
    "$(cat "$scratch/stdout" "$scratch/stderr" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 && echo yes || echo no)"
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
usage='usage: qzcall \[--dll PATH\] CODE TEXT | has-text FILE TEXT | find-window CLASS TITLE | wait-closed CLASS TITLE MS*'

# routed ANSWER_LINE REASON ROUTE: what qzcall prints for the three questions.
routed() {
  printf '%s\nreason %s\nroute: %s' "$1" "$2" "$3"
}
as_given="the DLL, with the file name as given"
window_as_given="the DLL, with the class and the title as given"
# without_text WHY: the route of a text that cannot go to the DLL as it stands.
without_text() {
  printf '%s; without the text, as the text %s: the DLL opens the file and does not search it' "$as_given" "$1"
}
# What the raw form says of a text that code page 1252 does not spell.
not_sent="$(reason "0: not looked up" "$(own SETUP_ERROR_NO_ANSI_NAME "No Unicode translation.")")
route: none, as the command text has no exact form in ANSI code page 1252 (has-text, find-window and wait-closed take any name)"
ms_message() {
  printf 'qzcall: wait-closed takes MS as a whole number of milliseconds from 0 to 4294967295 (no limit), or -1 (no limit), not %s' "$1"
}
both_empty() {
  printf '%s' "qzcall: $1 needs a class or a title; both empty name no application's window (1002 \",\" asks the DLL for one whose title is empty)"
}
text_size=$(bash "$source_dir/scripts/header_value.sh" queries/file_search.h FIND_TEXT_TEXT_SIZE)
class_size=$(bash "$source_dir/scripts/header_value.sh" queries/window_lookup.h FIND_WINDOW_CLASS_SIZE)
text_too_long=$(printf 'x%.0s' $(seq "$text_size"))

hold_window "$bin/window_holder.exe" "$class" "$title" "$scratch" "$held"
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
run_case "has-text without the text"    2 "" "$usage" "$probe" has-text "$app"
run_case "find-window with one argument too many" 2 "" "$usage" "$probe" find-window "$class" "" ""
run_case "wait-closed without MS"       2 "" "$usage" "$probe" wait-closed "$class" ""
run_case "code 7 has no command"        4 "$(reason "-42: no such command" "$(own SETUP_ERROR_NO_COMMAND "Invalid function.")")" "" "$probe" 7 "x"
run_case "code -1 has no command"       4 "$(reason "-42: no such command" "$(own SETUP_ERROR_NO_COMMAND "Invalid function.")")" "" "$probe" -1 ""
run_case "1000, the text is there"      0 "$(reason "1: found" "$success")" "" "$probe" 1000 "$log,$gate,Ready"
run_case "1000, the text is not there"  1 "$(reason "0: not found" "$success")" "" "$probe" 1000 "$log,$gate,Steady"
run_case "1000, a wrong gate phrase"    5 "$(reason "0: not looked up" "$(own SETUP_ERROR_WRONG_GATE "Invalid access.")")" "" "$probe" 1000 "$log,${gate%?},Ready"
# No such file is the fresh install's answer; every other reason of the system's leaves the file
# unchecked, a missing folder (which Windows also gives for a missing drive) among them.
run_case "1000, a missing file"         6 "$(reason "0: no such file" "2: File not found.")" "" "$probe" 1000 "$log.missing,$gate,Ready"
run_case "1002, by class"               0 "$(reason "$window" "$success")" "" "$probe" 1002 "$class"
run_case "1002, by class and title"     0 "$(reason "$window" "$success")" "" "$probe" 1002 "$class,$title"
run_case "1002, by title"               0 "$(reason "$window" "$success")" "" "$probe" 1002 ",$title"
run_case "1000, a missing folder"       7 "$(reason "0: could not check" "3: Path not found.")" "" "$probe" 1000 "$log.missing\\x,$gate,Ready"
run_case "1000, a folder"               7 "$(reason "0: could not check" "5: Access denied.")" "" "$probe" 1000 "$(win_path "$scratch"),$gate,Ready"
run_case "1000, a file held open for writing" 7 "$(reason "0: could not check" "32: Sharing violation.")" "" "$probe" 1000 "$(win_path "$held"),$gate,Ready"
run_case "1000, a text far too long"    5 "$(reason "0: not looked up" "$(own SETUP_ERROR_FIELD_TOO_LONG "Bad length.")")" "" "$probe" 1000 "$log,$gate,$(printf 'x%.0s' {1..100})"
run_case "1000, a device"               5 "$(reason "0: not looked up" "$(own SETUP_ERROR_NOT_A_FILE "Request not supported.")")" "" "$probe" 1000 "NUL,$gate,Ready"
# A class too long for its field: no lookup ran, so "no window" would be a guess.
run_case "1002, a class too long"       5 "$(reason "0: not looked up" "$(own SETUP_ERROR_FIELD_TOO_LONG "Bad length.")")" "" "$probe" 1002 "${class}${class}"
run_case "1002, no such class"          1 "$(reason "0: no window" "$success")" "" "$probe" 1002 "QzNoSuchClass"

# The raw form sends nothing the code page does not spell: best fit would ask for Migrated, which
# the file holds, for a folder named ???, or for another window.
run_case "1000, a text outside the code page is not sent"   5 "$not_sent" "" "$probe" 1000 "$app,$gate,Mĭgrated"
run_case "1000, a folder outside the code page is not sent" 5 "$not_sent" "" "$probe" 1000 "$japanese,$gate,Migrated"
run_case "1002, a title outside the code page is not sent"  5 "$not_sent" "" "$probe" 1002 ",$wide_title"
# More commas than the command has fields: the fields the DLL read, and the rest it ignored.
run_case "1000, a comma in a folder: the fields as the DLL cut them" 6 "$(reason "0: no such file" "2: File not found.")
the DLL cut the text at its 3 commas: command 1000 reads 3 fields and ignores the rest
  file name    \"${comma%%,*}\"
  gate phrase  \"${comma#*,}\"
  text         \"$gate\"
  ignored      \"Migrated\"" "" "$probe" 1000 "$comma,$gate,Migrated"
run_case "1002, more commas than fields: the rest ignored" 0 "$(reason "$window" "$success")
the DLL cut the text at its 3 commas: command 1002 reads 2 fields and ignores the rest
  class        \"$class\"
  title        \"$title\"
  ignored      \"x,y\"" "" "$probe" 1002 "$class,$title,x,y"

# The three questions, as the include files ask them. Wine makes an 8.3 name for every long one;
# on a Windows volume without 8.3 names the rows that take the short form answer 0 with reason
# 1113 or 160 instead (README, "Volumes without 8.3 names").
run_case "has-text, the text is there"     0 "$(routed "1: found" "$success" "$as_given")" "" "$probe" has-text "$app" Migrated
run_case "has-text, the text is not there" 1 "$(routed "0: not found" "$success" "$as_given")" "" "$probe" has-text "$log" Migrated
run_case "has-text, a text outside the code page, whose best fit the file holds" 5 \
  "$(routed "0: not looked up" "$(own SETUP_ERROR_NO_ANSI_NAME "No Unicode translation.")" "$(without_text "has no exact form in ANSI code page 1252")")" "" \
  "$probe" has-text "$app" Mĭgrated
run_case "has-text, a comma in the text" 5 \
  "$(routed "0: not looked up" "$(own SETUP_ERROR_COMMA_IN_TEXT "Invalid data.")" "$(without_text "holds a comma, at which the DLL would cut it")")" "" \
  "$probe" has-text "$log" "Ready, set"
run_case "has-text, a text longer than its field" 5 \
  "$(routed "0: not looked up" "$(own SETUP_ERROR_FIELD_TOO_LONG "Bad length.")" "$(without_text "is longer than its field's $((text_size - 1)) bytes")")" "" \
  "$probe" has-text "$log" "$text_too_long"
run_case "has-text, a folder outside the code page: its short form" 0 \
  "$(routed "1: found" "$success" "the DLL, with the file name's short (8.3) form <8.3>\\app.cfg, as the name has no exact form in ANSI code page 1252")" "" \
  "$probe" has-text "$japanese" Migrated
run_case "has-text, a comma in a folder: its short form" 0 \
  "$(routed "1: found" "$success" "the DLL, with the file name's short (8.3) form <8.3>\\app.cfg, as the name holds a comma, at which the DLL would cut it")" "" \
  "$probe" has-text "$comma" Migrated
run_case "has-text, a missing file"        6 "$(routed "0: no such file" "2: File not found." "$as_given")" "" "$probe" has-text "$app.missing" Migrated
run_case "has-text, a missing file in a folder outside the code page" 6 \
  "$(routed "0: no such file" "2: File not found." "none, as the file cannot be opened by its name")" "" \
  "$probe" has-text "$(win_path "$scratch/データ/missing.cfg")" Migrated
run_case "has-text, a folder outside the code page" 7 \
  "$(routed "0: could not check" "5: Access denied." "none, as the file cannot be opened by its name")" "" \
  "$probe" has-text "$(win_path "$scratch/データ")" Migrated
run_case "has-text, a file held open for writing" 7 "$(routed "0: could not check" "32: Sharing violation." "$as_given")" "" "$probe" has-text "$(win_path "$held")" Ready
run_case "find-window, by class"           0 "$(routed "$window" "$success" "$window_as_given")" "" "$probe" find-window "$class" ""
run_case "find-window, by title"           0 "$(routed "$window" "$success" "$window_as_given")" "" "$probe" find-window "" "$title"
run_case "find-window, no such class"      1 "$(routed "0: no window" "$success" "$window_as_given")" "" "$probe" find-window QzNoSuchClass ""
run_case "find-window, a class longer than its field" 1 \
  "$(routed "0: no window" "$success" "FindWindowW, as the class is longer than its field's $((class_size - 1)) bytes")" "" \
  "$probe" find-window "${class}${class}" ""
run_case "find-window, a comma in the title" 1 \
  "$(routed "0: no window" "$success" "FindWindowW, as the title holds a comma, at which the DLL would cut it")" "" \
  "$probe" find-window "$class" "$title, 2"
run_case "wait-closed, still open after 0 ms" 1 "$(routed "0: still open after 0 ms" "$success" "$window_as_given")" "" "$probe" wait-closed "$class" "" 0
# Both empty would ask for a window whose title is empty: no application's, so no answer qzcall
# could give would mean what an author asked.
run_case "find-window, class and title both empty" 2 "" "$(both_empty find-window)" "$probe" find-window "" ""
run_case "wait-closed, class and title both empty" 2 "" "$(both_empty wait-closed)" "$probe" wait-closed "" "" 100
# MS: decimal digits alone, up to the largest DWORD; nothing is wrapped or read in part.
for ms in 10s -2 +5 " 5" 1.5 0x10 4294967296 99999999999999999999 ""; do
  run_case "wait-closed, MS \"$ms\"" 2 "" "$(ms_message "$ms")" "$probe" wait-closed "$class" "" "$ms"
done
release_window

# A window whose title the code page lacks, looked up by FindWindowW; its best fit is another
# title, which the DLL is asked for and no window has.
hold_window "$bin/window_holder.exe" "$class" "$wide_title" "$scratch"
run_case "find-window, a title outside the code page" 0 \
  "$(routed "$((window_handle)): window $window_handle" "$success" "FindWindowW, as the title has no exact form in ANSI code page 1252")" "" \
  "$probe" find-window "" "$wide_title"
run_case "find-window, that title's best fit" 1 "$(routed "0: no window" "$success" "$window_as_given")" "" "$probe" find-window "" "Migrated - MyApp"
close_window_later "$scratch/waiting" waiting
echo waiting > "$scratch/waiting"
run_case "wait-closed, the window closes while it waits" 0 \
  "$(routed "1: closed" "$success" "FindWindowW, as the title has no exact form in ANSI code page 1252")" "" \
  "$probe" wait-closed "" "$wide_title" $((WAIT_BOUND * 1000))
release_window
run_case "wait-closed, 4294967295 (no limit), once closed" 0 "$(routed "1: closed" "$success" "$window_as_given")" "" "$probe" wait-closed "$class" "" 4294967295
run_case "wait-closed, -1 (no limit), once closed" 0 "$(routed "1: closed" "$success" "$window_as_given")" "" "$probe" wait-closed "$class" "" -1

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
# Cut to 259 characters this path would name the DLL above: it is loaded as it stands, not cut.
run_case "--dll with a longer path" 3 "" "qzcall: cannot load *.unused (error 126)" \
         "$scratch/alone/qzcall.exe" --dll "$(dll_259).unused" 1000 "$log,$gate,Ready"
# The DLL found and loaded by the wide calls, in folders that the code page cannot spell; the
# message names such a folder in UTF-8 (a console is written UTF-16; only a pipe is checked here).
run_case "in a folder outside the code page, the DLL beside it" 0 "$(reason "1: found" "$success")" "" \
         "$scratch/データ/bin/qzcall.exe" 1000 "$log,$gate,Ready"
run_case "in a folder outside the code page, no DLL beside it" 3 "" "qzcall: cannot load *?データ?alone?QZSETUP.dll (error 126)" \
         "$scratch/データ/alone/qzcall.exe" 1000 "$log,$gate,Ready"
run_case "--dll names a folder outside the code page" 0 "$(reason "1: found" "$success")" "" \
         "$scratch/alone/qzcall.exe" --dll "$(win_path "$scratch/データ/bin/QZSETUP.dll")" 1000 "$log,$gate,Ready"

# Code page 932 spells Japanese: the raw form sends the folder as it stands, and so does has-text.
use_code_page 932 || { finish qzcall_test; exit; }
# Wine speaks the language of the code page's locale there: the system's texts are <text>.
run_case "932: the raw form sends a folder the code page spells" 0 "$(reason "1: found" "0: <text>")" "" "$probe" 1000 "$japanese,$gate,Migrated"
run_case "932: has-text sends it as given" 0 "$(routed "1: found" "0: <text>" "$as_given")" "" "$probe" has-text "$japanese" Migrated
run_case "932: a text it lacks is not sent" 5 \
  "$(reason "0: not looked up" "$(own SETUP_ERROR_NO_ANSI_NAME "<text>")")
route: none, as the command text has no exact form in ANSI code page 932 (has-text, find-window and wait-closed take any name)" "" \
  "$probe" 1000 "$app,$gate,Mĭgrated"
run_case "932: in a folder no code page spells, the DLL beside it" 0 "$(reason "1: found" "0: <text>")" "" \
         "$scratch/Pkg📦/bin/qzcall.exe" 1000 "$log,$gate,Ready"

finish qzcall_test
