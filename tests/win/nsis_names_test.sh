#!/usr/bin/env bash
# qzsetup.nsh with the table of tests/win/ansi_name_cases.sh: nsis_names_test.nsi, built with
# Debian's makensis in each of the given modes (unicode and ansi for the 32-bit DLL; amd64 for the
# x64 twin, which is named to it), run silently under Wine once in each of the table's ANSI code
# pages, one installer run per mode and code page, while the table's windows stay open until the
# last row waits for the main one to close. Each run checks GetACP and every row's answer and
# reason.
# The ANSI installer holds only strings its code page spells: it is given the rows whose fields all
# convert to that code page (iconv), and the others are listed as skipped. The register rows, which
# do not depend on the code page, run in the first code page's run only.
#
# Usage: nsis_names_test.sh SOURCE_DIR BIN_DIR MODE...
set -uo pipefail
source_dir=$1
bin=$2
modes=("${@:3}")
. "$source_dir/tests/win/kit_checks.sh"
. "$source_dir/tests/win/ansi_name_cases.sh"
make_scratch
trap 'release_ansi_name_windows; rm -rf "$scratch"' EXIT

for mode in "${modes[@]}"; do
  build_names_installer "$mode" "$scratch/setup-$mode.exe"
done

# What the macros cost an installer: with none of them and with ten calls, the installer's size
# and its script's (makensis's "Install code", compressed / whole).
for mode in "${modes[@]}"; do
  sizes=()
  for calls in none ten; do
    flags=()
    [[ $calls == ten ]] && flags+=(-DTEN_CALLS)
    case $mode in
      ansi) flags+=(-DANSI_INSTALLER) ;;
      amd64) flags+=(-DAMD64_INSTALLER) ;;
    esac
    setup="$scratch/ten-$mode-$calls.exe"
    code=$(makensis -V4 -WX "-DQZSETUP_INCLUDE=$bin/include/qzsetup.nsh" \
             "-DQZSETUP_DLL=$bin/QZSETUP.dll" "-DOUTFILE=$setup" "${flags[@]}" \
             "$source_dir/tests/win/nsis_ten_calls.nsi" 2>&1 | sed -n 's/^Install code: *//p')
    sizes+=("$calls: $(stat -c %s "$setup" 2>/dev/null || echo no) bytes, code $code")
  done
  echo "figures: nsis_names: an installer, $mode, with ${sizes[0]}; with ${sizes[1]}"
done

root="$scratch/root"
make_ansi_name_cases "$root" "$scratch/cases.txt"

# ansi_cases CODE_PAGE RUN: the rows of the cases file whose fields code page CODE_PAGE spells, in
# UTF-8 to RUN.utf8 and in the code page to RUN.
ansi_cases() {
  local line
  : > "$2.utf8"
  while IFS= read -r line; do
    iconv -f UTF-8 -t "CP$1" <<<"$line" >/dev/null 2>&1 && printf '%s\n' "$line" >> "$2.utf8"
  done < "$scratch/cases.txt"
  iconv -f UTF-8 -t "CP$1" "$2.utf8" > "$2"
}

# check_report WHAT REPORT: the NAME|EXPECTED|GOT lines of an installer's own rows, in $encoding,
# up to `done`.
check_report() {
  local last="" name expected got
  while IFS='|' read -r name expected got; do
    last=$name
    [[ $name == done ]] && break
    check "$1: $name" "$expected" "$got"
  done < <(iconv -f "$encoding" -t UTF-8 "$2" 2>/dev/null | tr -d '\r')
  check "$1: every row ran" done "$last"
}

for code_page in "${ansi_name_code_pages[@]}"; do
  # The code page applies to the programs started after it, the installers and windows alike.
  use_code_page "$code_page" || continue
  for mode in "${modes[@]}"; do
    [[ -f $scratch/setup-$mode.exe ]] || continue
    run="$scratch/run-$mode-$code_page"
    mkdir -p "$run"
    if [[ $mode == ansi ]]; then
      encoding=CP$code_page
      ansi_cases "$code_page" "$run/cases.txt"
      cases_run="$run/cases.txt.utf8"
    else
      encoding=UTF-16LE
      iconv -f UTF-8 -t UTF-16LE "$scratch/cases.txt" > "$run/cases.txt"
      cases_run=""
    fi
    options=()
    [[ $code_page == "${ansi_name_code_pages[0]}" ]] && options+=(/REGISTERS)
    hold_ansi_name_windows "$bin/window_holder.exe" "$run"
    grep -q '^wait_until_it_closes	' "${cases_run:-$scratch/cases.txt}" &&
      close_window_later "$run/progress.txt" 'row wait_until_it_closes'
    wine "$scratch/setup-$mode.exe" /S "/CASES=$(win_path "$run/cases.txt")" \
      "/RESULTS=$(win_path "$run/results.raw")" "/PROGRESS=$(win_path "$run/progress.txt")" \
      "/ROOT=$(win_path "$root")" "${options[@]}" "/D=$(win_path "$run")"
    check "$mode, code page $code_page: the installer ends" 0 "$?"
    release_ansi_name_windows
    iconv -f "$encoding" -t UTF-8 "$run/results.raw" > "$run/results.txt" 2>/dev/null
    check_ansi_name_results "nsis-$mode" "$code_page" "$run/results.txt" "text marker find wait ask" \
      "$cases_run"

    [[ " ${options[*]} " == *" /REGISTERS "* ]] || continue
    # Should the installer have stopped early, its window closes now rather than at its timeout.
    [[ -f $run/window1.ready ]] && touch "$run/window1.stop"
    check_report "$mode, registers" "$run/report.txt"
    # The uninstaller runs from the install folder itself (_?=), so that it ends before wine does.
    wine "$run/uninstall.exe" /S "_?=$(win_path "$run")"
    check "$mode: the uninstaller ends" 0 "$?"
    check_report "$mode, uninstaller" "$run/uninstall.txt"
  done
done

finish nsis_names_test
