#!/usr/bin/env bash
# The generated include/qzsetup.iss with any name, text, class and title: the table of
# tests/win/ansi_name_cases.sh run by one Inno Setup 6.4.1 setup (tests/win/inno_names_test.iss),
# compiled once with ISCC under Wine and run in a Wine of each of the table's ANSI code pages, each
# run checking GetACP, while the table's windows stay open, until the last row waits for the main
# one to close.
#
# Usage: inno_names_test.sh SOURCE_DIR BIN_DIR CACHE_DIR
set -uo pipefail
source_dir=$1
bin=$2
cache=$3
. "$source_dir/tests/win/kit_checks.sh"
. "$source_dir/tests/win/ansi_name_cases.sh"

make_scratch
if ! iscc=$(bash "$source_dir/scripts/fetch-innosetup.sh" "$cache"); then
  check "Inno Setup's compiler is at hand" yes no
  finish inno_names_test
  exit 1
fi

if ! output=$(wine "$iscc" /Q "/O$(win_path "$scratch")" \
                "/DQZSETUP_INCLUDE=$(win_path "$bin/include/qzsetup.iss")" "/DQZSETUP_ASK_WAIT_MS=$ansi_name_ask_ms" \
                "$(win_path "$source_dir/tests/win/inno_names_test.iss")" 2>&1); then
  echo "$output"
fi
check "ISCC compiles the test setup" yes "$([[ -f $scratch/inno_names_test.exe ]] && echo yes || echo no)"

make_ansi_name_cases "$scratch/files" "$scratch/cases.txt"

for code_page in "${ansi_name_code_pages[@]}"; do
  # The code page applies to the programs started after it, the setup and the windows alike.
  use_code_page "$code_page" || continue
  log="$scratch/log-$code_page.txt"
  if hold_ansi_name_windows "$bin/window_holder.exe" "$scratch"; then
    close_window_later "$log" 'qzsetup: row wait_until_it_closes'
    wine "$scratch/inno_names_test.exe" /VERYSILENT /SUPPRESSMSGBOXES \
      "/CASES=$(win_path "$scratch/cases.txt")" "/ROOT=$(win_path "$scratch/files")" \
      "/RESULTS=$(win_path "$scratch/results-$code_page.txt")" "/LOG=$(win_path "$log")"
    # Exit code 1: InitializeSetup said no, after the rows.
    check "code page $code_page: the setup runs every row and stops (exit code 1)" 1 $?
    check_ansi_name_results inno "$code_page" "$scratch/results-$code_page.txt" "text marker find wait ask"
    check "code page $code_page, a timeout below -1: refused" "0 $(header_code SETUP_ERROR_BAD_TIMEOUT)" \
      "$(ansi_name_results "$scratch/results-$code_page.txt" | sed -n 's/^timeout_below_minus_one\t//p' | tr '\t' ' ')"
    check "code page $code_page, timeout -1, no such window: closed" "1 0" \
      "$(ansi_name_results "$scratch/results-$code_page.txt" | sed -n 's/^timeout_no_limit\t//p' | tr '\t' ' ')"
  fi
  release_ansi_name_windows
done

finish inno_names_test
