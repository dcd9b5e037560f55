#!/usr/bin/env bash
# qzsetup.nsh with names outside the ANSI code page: nsis_names_test.nsi, built with Debian's
# makensis in each of the given modes (unicode, and ansi, which runs the register rows alone, for
# the 32-bit DLL; amd64 for the x64 twin, which is named to it), run silently under Wine once with
# ANSI code page 1252 and once with 932. The installer holds the table of cases and reports each
# row's expected and got; this script checks them, that the code page was the one asked for, and
# that every row ran. The register rows, which do not depend on the code page, run in the first
# code page's run only.
#
# Usage: nsis_names_test.sh SOURCE_DIR BIN_DIR MODE...
set -uo pipefail
source_dir=$1
bin=$2
modes=("${@:3}")
. "$source_dir/scripts/common.sh"
. "$source_dir/tests/win/kit_checks.sh"
make_scratch
code_pages=(1252 932)

for mode in "${modes[@]}"; do
  flags=()
  # The generated qzsetup.nsh takes an amd64 installer's DLL from x64/ beside include/, as the kit
  # lays it out, while this tree's bin/ holds the x64 DLL itself.
  case $mode in
    ansi) flags=(-DANSI_INSTALLER) ;;
    amd64) flags=(-DAMD64_INSTALLER "-DQZSETUP_DLL=$bin/QZSETUP.dll") ;;
  esac
  if ! output=$(makensis -V2 -WX -INPUTCHARSET UTF8 "-DQZSETUP_INCLUDE=$bin/include/qzsetup.nsh" \
                  "-DWINDOW_HOLDER=$(win_path "$bin/window_holder.exe")" \
                  "-DOUTFILE=$scratch/setup-$mode.exe" "${flags[@]}" \
                  "$source_dir/tests/win/nsis_names_test.nsi" 2>&1); then
    echo "$output"
  fi
  check "$mode: makensis builds the installer" yes \
    "$([[ -f $scratch/setup-$mode.exe ]] && echo yes || echo no)"
done

for code_page in "${code_pages[@]}"; do
  for mode in "${modes[@]}"; do
    [[ -f $scratch/setup-$mode.exe ]] || continue
    run="$scratch/run-$mode-$code_page"
    options=("/CP=$code_page")
    [[ $code_page == "${code_pages[0]}" ]] && options+=(/REGISTERS)
    (ansi_code_page "$code_page" &&
       wine "$scratch/setup-$mode.exe" /S "${options[@]}" "/D=$(win_path "$run")")
    check "$mode, code page $code_page: the installer ends" 0 "$?"
    # Should the installer have stopped early, its windows close now rather than at their timeout.
    for ready in "$run"/*.ready; do
      [[ -f $ready ]] && touch "${ready%.ready}.stop"
    done
    last=""
    encoding=UTF-16LE
    [[ $mode == ansi ]] && encoding=ASCII
    while IFS='|' read -r name expected got; do
      last=$name
      [[ $name == done ]] && break
      check "$mode, code page $code_page: $name" "$expected" "$got"
    done < <(iconv -f "$encoding" -t UTF-8 "$run/report.txt" 2>/dev/null | tr -d '\r')
    check "$mode, code page $code_page: every row ran" done "$last"
  done
done

finish nsis_names_test
