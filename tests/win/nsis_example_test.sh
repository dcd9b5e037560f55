#!/usr/bin/env bash
# examples/nsis/ as installer authors get it: built with Debian's makensis as a Unicode and as an
# ANSI installer, each run silently under Wine twice: while a window of the application's class is
# open (it must refuse, and its command 1002 must agree with NSIS's own FindWindow), and after it has
# closed (it must install and migrate app.cfg, seen through command 1000 before and after).
#
# Usage: nsis_example_test.sh SOURCE_DIR BIN_DIR GATE_PHRASE
set -uo pipefail
source_dir=$1
bin=$2
gate=$3
. "$source_dir/tests/win/kit_checks.sh"

class=QzNsisTestApp
scratch=$(mktemp -d)
trap 'release_window; rm -rf "$scratch"' EXIT

# Plugins folders that installers left in this prefix before, so that only this run's count.
leftovers() {
  find "$WINEPREFIX/drive_c" -path '*/Temp/ns*' -name QZSETUP.dll 2>/dev/null | wc -l
}
leftovers_before=$(leftovers)

modes=(unicode ansi)
for mode in "${modes[@]}"; do
  defines=(-DAPP_WINDOW_CLASS=$class "-DGATE_PHRASE=$gate" "-DQZSETUP_DLL=$bin/QZSETUP.dll"
           "-DQZSETUP_REPORT=$(win_path "$scratch/report-$mode.txt")" "-DOUTFILE=$scratch/setup-$mode.exe")
  [[ $mode == ansi ]] && defines+=(-DANSI_INSTALLER)
  # -WX: the published example must build without a single warning.
  if ! output=$(makensis -V2 -WX "${defines[@]}" "$source_dir/examples/nsis/qzsetup_example.nsi" 2>&1); then
    echo "$output"
  fi
  check "$mode: makensis builds the installer" yes "$([[ -f $scratch/setup-$mode.exe ]] && echo yes || echo no)"
done

# run_installer MODE: runs it silently, prints its exit status and then its report.
run_installer() {
  local mode=$1 status
  rm -f "$scratch/report-$mode.txt"
  wine "$scratch/setup-$mode.exe" /S "/D=$(win_path "$scratch/inst-$mode")"
  status=$?
  echo "status=$status"
  tr -d '\r' < "$scratch/report-$mode.txt" 2>/dev/null
}

if hold_window "$bin/window_holder.exe" "$class" "NSIS example test" "$scratch"; then
  handle=$((window_handle))
  for mode in "${modes[@]}"; do
    check "$mode, window open: refuses (status 2), 1002 agrees with FindWindow" \
      "$(printf 'status=2\nwindow=%s\nwindow_command_value=%s\nfindwindow=%s\noutcome=refused' \
               "$handle" "$handle" "$handle")" \
      "$(run_installer "$mode")"
  done
fi
release_window

for mode in "${modes[@]}"; do
  mkdir -p "$scratch/inst-$mode"
  printf 'settings\0theme=dark\0' > "$scratch/inst-$mode/app.cfg"
  check "$mode, window closed: installs and migrates app.cfg" \
    "$(printf 'status=0\nwindow=0\nwindow_command_value=0\nfindwindow=0\nmarker_before=0\nmarker_after=1\noutcome=installed')" \
    "$(run_installer "$mode")"
  check "$mode: app.cfg ends with the spread-out marker" \
    "$(printf 'settings\0theme=dark\0\0M i g r a t e d\0' | od -An -c)" "$(od -An -c < "$scratch/inst-$mode/app.cfg")"
done

# Each call unloads the DLL (?u), so each installer could delete its $PLUGINSDIR on the way out.
check "no QZSETUP.dll left behind in a plugins folder" "$leftovers_before" "$(leftovers)"

finish nsis_example_test
