#!/usr/bin/env bash
# examples/nsis/ as installer authors get it, through the generated include/qzsetup.nsh with its
# defaults (the DLL beside the include file, the build's gate phrase): built with Debian's makensis
# in each of the given modes (unicode and ansi for the 32-bit DLL, amd64 for the x64 twin, which is
# named to it), each run silently under Wine while a window of the application's class stays open
# (it must wait, time out and refuse with exit code 3, asking nobody; its lookup must agree with
# NSIS's own FindWindow), and while
# one is open that closes a second after the installer started waiting (it must go on, install and
# migrate app.cfg, seen through command 1000 before and after with its reason). Then a fresh
# install (no app.cfg: reason 2), an install over a migrated app.cfg, a fresh install and a
# migration in a folder that ANSI code page 1252 cannot spell (the Unicode modes), an installer
# whose DLL cannot be loaded (error, never 0 or 1) and one built with another gate phrase (reason
# SETUP_ERROR_WRONG_GATE).
#
# Usage: nsis_example_test.sh SOURCE_DIR BIN_DIR MODE...
set -uo pipefail
source_dir=$1
bin=$2
modes=("${@:3}")
. "$source_dir/scripts/common.sh"
. "$source_dir/tests/win/kit_checks.sh"

class=QzNsisTestApp
wait_ms=2500
make_scratch
wrong_gate=$(header_code SETUP_ERROR_WRONG_GATE)

# Plugins folders that installers left in this prefix before, so that only this run's count.
leftovers() {
  find "$WINEPREFIX/drive_c" -path '*/Temp/ns*' -name QZSETUP.dll 2>/dev/null | wc -l
}
leftovers_before=$(leftovers)

# build NAME DEFINES...: builds setup-NAME.exe, reporting to report-NAME.txt.
build() {
  local name=$1 output
  shift
  # -WX: the published example and the include must build without a single warning.
  if ! output=$(makensis -V2 -WX "-DQZSETUP_INCLUDE=$bin/include/qzsetup.nsh" \
                  -DAPP_WINDOW_CLASS=$class -DAPP_WAIT_MS=$wait_ms \
                  "-DQZSETUP_REPORT=$(win_path "$scratch/report-$name.txt")" \
                  "-DOUTFILE=$scratch/setup-$name.exe" "$@" \
                  "$source_dir/examples/nsis/qzsetup_example.nsi" 2>&1); then
    echo "$output"
  fi
  check "$name: makensis builds the installer" yes "$([[ -f $scratch/setup-$name.exe ]] && echo yes || echo no)"
}

# mode_defines MODE: sets mode_flags to what makes the installer of that mode, and dll_flag to the
# DLL it must be given: the generated qzsetup.nsh takes an amd64 installer's DLL from x64/ beside
# include/, as the kit lays it out, while this tree's bin/ holds the x64 DLL itself.
mode_defines() {
  mode_flags=() dll_flag=()
  case $1 in
    ansi) mode_flags=(-DANSI_INSTALLER) ;;
    amd64) mode_flags=(-DAMD64_INSTALLER) dll_flag=("-DQZSETUP_DLL=$bin/QZSETUP.dll") ;;
  esac
}

for name in "${modes[@]}"; do
  mode_defines "$name"
  build "$name" "${mode_flags[@]}" "${dll_flag[@]}"
  format=pei-i386
  [[ $name == amd64 ]] && format=pei-x86-64
  check "$name: the installer is $format" "$format" "$(pe_format "$scratch/setup-$name.exe")"
done
# The remaining cases: no DLL and another phrase in the first mode's machine, a fresh install in the
# first mode and an install over a migrated app.cfg in the last.
first=${modes[0]}
last=${modes[-1]}
mode_defines "$first"
printf 'not a DLL\n' > "$scratch/broken.dll"
build no-dll "${mode_flags[@]}" "-DQZSETUP_DLL=$scratch/broken.dll"
build other-gate "${mode_flags[@]}" "${dll_flag[@]}" "-DQZSETUP_GATE_PHRASE=Not The Phrase"

# run_installer NAME [INSTALL_NAME]: runs setup-NAME.exe silently into inst-INSTALL_NAME, prints
# its exit status and then its report, without the line of the ANSI code page it ran in when that
# is asked_code_page (any, when that is unset), so that another code page shows as a difference.
run_installer() {
  local name=$1 install=${2:-$1} status
  rm -f "$scratch/report-$name.txt"
  wine "$scratch/setup-$name.exe" ${interactive:-/S} "/D=$(win_path "$scratch/inst-$install")"
  status=$?
  echo "status=$status"
  tr -d '\r' < "$scratch/report-$name.txt" 2>/dev/null | grep -v "^code_page=${asked_code_page:-[0-9]*}\$"
}

if hold_window "$bin/window_holder.exe" "$class" "NSIS example test" "$scratch"; then
  handle=$((window_handle))
  for mode in "${modes[@]}"; do
    check "$mode, the window stays open: silent, waits, times out and refuses (status 3)" \
      "$(printf 'status=3\n%s\nclosed=cancel\noutcome=refused' "$(window_seen "$handle")")" \
      "$(run_installer "$mode")"
  done
fi
release_window

# Not silent, with a user there: the box asks to close MyApp, and Cancel refuses (status 3).
if hold_window "$bin/window_holder.exe" "$class" "NSIS example test" "$scratch"; then
  wine "$bin/dialog_answerer.exe" "MyApp Setup" 2 &
  answerer=$!
  check "${modes[0]}, not silent: the box asks, the user cancels, it refuses (status 3)" \
    "$(printf 'status=3\n%s\nclosed=cancel\noutcome=refused' "$(window_seen $((window_handle)))")" \
    "$(interactive=" " run_installer "${modes[0]}")"
  wait "$answerer"
  check "${modes[0]}, not silent: the box was there to answer" 0 $?
fi
release_window

for mode in "${modes[@]}"; do
  mkdir -p "$scratch/inst-$mode"
  printf 'settings\0theme=dark\0' > "$scratch/inst-$mode/app.cfg"
  if hold_window "$bin/window_holder.exe" "$class" "NSIS example test" "$scratch"; then
    handle=$((window_handle))
    rm -f "$scratch/report-$mode.txt"
    close_window_later "$scratch/report-$mode.txt" '^findwindow='
    check "$mode, the window closes while it waits: installs and migrates app.cfg" \
      "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=0\nmarker_after=1\noutcome=installed' "$(window_seen "$handle")")" \
      "$(run_installer "$mode")"
  fi
  release_window
  check "$mode: app.cfg ends with the spread-out marker" \
    "$(printf 'settings\0theme=dark\0\0M i g r a t e d\0' | od -An -c)" "$(od -An -c < "$scratch/inst-$mode/app.cfg")"
done

check "$last, over a migrated app.cfg: nothing to migrate" \
  "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=1\nmarker_reason=0\noutcome=installed' "$(window_seen 0)")" \
  "$(run_installer "$last")"
check "$first, a fresh install: no app.cfg (reason 2), nothing to migrate" \
  "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=2\noutcome=installed' "$(window_seen 0)")" \
  "$(run_installer "$first" fresh)"
# A folder that the ANSI code page cannot spell (Cyrillic and an emoji under 1252): the Unicode
# installers install there as anywhere, telling a fresh install by reason 2 and migrating the
# app.cfg they find. An ANSI installer gets its command line as ANSI, so the name never reaches it.
named="Данные📦"
for mode in "${modes[@]}"; do
  [[ $mode == ansi ]] && continue
  check "$mode, code page 1252, a fresh install in $named: no app.cfg (reason 2)" \
    "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=2\noutcome=installed' \
         "$(window_seen 0)")" \
    "$(ansi_code_page 1252 && asked_code_page=1252 run_installer "$mode" "$named-$mode-fresh")"
  mkdir -p "$scratch/inst-$named-$mode"
  printf 'settings\0theme=dark\0' > "$scratch/inst-$named-$mode/app.cfg"
  check "$mode, code page 1252, an install in $named: migrates app.cfg" \
    "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=0\nmarker_after=1\noutcome=%s' \
         "$(window_seen 0)" installed)" \
    "$(ansi_code_page 1252 && asked_code_page=1252 run_installer "$mode" "$named-$mode")"
done

check "the DLL cannot be loaded: error, not an answer" \
  "$(printf 'status=2\nwindow=error\nwindow_reason=error\nfindwindow=0\nclosed=error\noutcome=no DLL')" \
  "$(run_installer no-dll)"
mkdir -p "$scratch/inst-other-gate"
printf 'settings\0theme=dark\0' > "$scratch/inst-other-gate/app.cfg"
check "another gate phrase: app.cfg cannot be checked (reason $wrong_gate)" \
  "$(printf 'status=2\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=%s\noutcome=cannot check app.cfg' "$(window_seen 0)" "$wrong_gate")" \
  "$(run_installer other-gate)"

# Each call unloads the DLL (?u), so each installer could delete its $PLUGINSDIR on the way out.
check "no QZSETUP.dll left behind in a plugins folder" "$leftovers_before" "$(leftovers)"

finish nsis_example_test
