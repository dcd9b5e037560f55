#!/usr/bin/env bash
# The two C examples under Wine, each asked once while a window of a known class is open and its
# config holds the marker, and once for a class nobody opened and a config without the marker, and
# for a config in a folder no ANSI code page can spell. The linked one must really import
# QZSETUP.dll at load time; the loaded one must not, and loads it from folders that the code page
# cannot spell. Then the kit's helpers for C hosts with UTF-16 names (qzsetup_wide.h) run every row
# of tests/win/ansi_name_cases.sh in each of its ANSI code pages.
#
# Usage: c_examples_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
source_dir=$1
bin=$2
. "$source_dir/tests/win/kit_checks.sh"
. "$source_dir/tests/win/ansi_name_cases.sh"

class=QzCExampleApp
make_scratch

printf 'settings\0M i g r a t e d\0' > "$scratch/marked.cfg"
printf 'settings\0Migrated\0' > "$scratch/unmarked.cfg"
mkdir "$scratch/Pkg📦"
cp "$scratch/marked.cfg" "$scratch/Pkg📦/"
marked=$(win_path "$scratch/marked.cfg")
unmarked=$(win_path "$scratch/unmarked.cfg")

# The x86_64 objdump reads the 32-bit and the 64-bit format alike.
imports() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' '
}
check "linked_call imports QZSETUP.dll" yes "$(imports "$bin/linked_call.exe" | grep -qw QZSETUP.DLL && echo yes || echo no)"
check "loaded_call does not import it" no "$(imports "$bin/loaded_call.exe" | grep -qw QZSETUP.DLL && echo yes || echo no)"

# run_example PROGRAM ARGS...: its output, then its exit status.
run_example() {
  local output status
  # With pipefail the status is the program's, since tr succeeds.
  output=$(wine "$bin/$1.exe" "${@:2}" | tr -d '\r')
  status=$?
  printf '%s\nstatus=%s' "$output" "$status"
}

if hold_window "$bin/window_holder.exe" "$class" "C example test" "$scratch"; then
  for example in linked_call loaded_call; do
    check "$example: window open, marker present" \
      "$(printf 'window of class %s: %s\nthe file holds Migrated: yes (reason 0)\nstatus=0' "$class" "$window_handle")" \
      "$(run_example "$example" "$class" "$marked" Migrated)"
  done
fi
release_window

for example in linked_call loaded_call; do
  check "$example: no window, marker not spread out" \
    "$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: no (reason 0)\nstatus=0')" \
    "$(run_example "$example" QzNoSuchClass "$unmarked" Migrated)"
  check "$example: a missing config, reason 2" \
    "$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: no (reason 2)\nstatus=0')" \
    "$(run_example "$example" QzNoSuchClass "$unmarked.missing" Migrated)"
  check "$example: a config in a folder with an emoji" \
    "$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: yes (reason 0)\nstatus=0')" \
    "$(run_example "$example" QzNoSuchClass "$(win_path "$scratch/Pkg📦/marked.cfg")" Migrated)"
done

# loaded_call loads the DLL by its full path beside itself: started alone from a folder that holds
# a QZSETUP.dll, it must not take that one, as a bare name would.
mkdir "$scratch/alone"
cp "$bin/loaded_call.exe" "$scratch/alone/"
(cd "$bin" && wine "$scratch/alone/loaded_call.exe" QzNoSuchClass "$unmarked" Migrated >/dev/null 2>"$scratch/alone.err")
check "loaded_call alone: no DLL beside it, none taken from the current folder" 3 $?
check "loaded_call alone: its message names the full path" yes \
  "$(grep -qF "cannot load $(win_path "$scratch/alone")\QZSETUP.dll" "$scratch/alone.err" && echo yes || echo no)"

# loaded_call finds and loads the DLL by the wide calls: in a folder that the code page cannot spell
# (Japanese under 1252, an emoji under 932, which spells Japanese) it answers as anywhere else, and
# without a DLL there its message names the whole path, in UTF-8.
for place in "1252 データ" "932 Pkg📦"; do
  code_page=${place%% *} folder="$scratch/${place#* }"
  use_code_page "$code_page" || continue
  mkdir -p "$folder/bin" "$folder/alone"
  cp "$bin/loaded_call.exe" "$bin/QZSETUP.dll" "$folder/bin/"
  cp "$bin/loaded_call.exe" "$folder/alone/"
  output=$(wine "$folder/bin/loaded_call.exe" QzNoSuchClass "$marked" Migrated | tr -d '\r')
  status=$?
  check "loaded_call in ${place#* }, code page $code_page: the DLL beside it" \
    "$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: yes (reason 0)\nstatus=0')" \
    "$(printf '%s\nstatus=%s' "$output" "$status")"
  wine "$folder/alone/loaded_call.exe" QzNoSuchClass "$marked" Migrated >/dev/null 2>"$scratch/alone.err"
  check "loaded_call alone in ${place#* }, code page $code_page: no DLL, exit code 3" 3 $?
  check "loaded_call alone in ${place#* }, code page $code_page: its message names the path" \
    "loaded_call: cannot load $(win_path "$folder/alone")\QZSETUP.dll (error 126)" \
    "$(tr -d '\r' < "$scratch/alone.err")"
done

# The helpers alone, in a program of this tree's machine, while the table's windows stay open,
# until the last row waits for the main one to close.
host=c32
[[ $(pe_format "$bin/ansi_file_name_test.exe") == pei-x86-64 ]] && host=c64
make_ansi_name_cases "$scratch/names" "$scratch/cases.txt"
for code_page in "${ansi_name_code_pages[@]}"; do
  use_code_page "$code_page" || continue
  log="$scratch/log-$code_page.txt"
  if hold_ansi_name_windows "$bin/window_holder.exe" "$scratch"; then
    close_window_later "$log" 'qzsetup: row wait_until_it_closes'
    wine "$bin/ansi_file_name_test.exe" "$(win_path "$scratch/cases.txt")" \
      "$(win_path "$scratch/names")" "$(win_path "$log")" > "$scratch/results-$code_page.txt"
    check "$host, code page $code_page: ansi_file_name_test runs (exit code 0)" 0 $?
    check_ansi_name_results "$host" "$code_page" "$scratch/results-$code_page.txt" "text marker find wait ask"
  fi
  release_ansi_name_windows
done

# Asked to close with someone there to answer (not silent): the box shows; the user closes the
# application and presses Retry, and the window is closed (1); or presses Cancel (0).
printf 'ask_retry\task-ui\t%s\t\t10000\n' "$class" > "$scratch/ask.txt"
for answer in "4:1 0:Retry once the window is closed" "2:0 0:Cancel"; do
  IFS=: read -r button expected what <<<"$answer"
  if hold_window "$bin/window_holder.exe" "$class" "C example test" "$scratch"; then
    closing=()
    [[ $button == 4 ]] && closing=("$(win_path "$window_stop")" "$class")
    wine "$bin/dialog_answerer.exe" "QzSetup ask test" "$button" "${closing[@]}" &
    answerer=$!
    wine "$bin/ansi_file_name_test.exe" "$(win_path "$scratch/ask.txt")" "$(win_path "$scratch")" \
      "$(win_path "$scratch/ask-log.txt")" > "$scratch/ask-results.txt"
    wait "$answerer"
    check "$host: the box asks, the user presses $what" "$expected" \
      "$(ansi_name_results "$scratch/ask-results.txt" | sed -n 's/^ask_retry\t//p' | tr '\t' ' ')"
  fi
  release_window
done

finish c_examples_test
