#!/usr/bin/env bash
# examples/inno/ as installer authors get it, through the generated include/qzsetup.iss with its
# defaults (the DLL beside the include file, the build's gate phrase): compiled with Inno Setup
# 6.4.1's ISCC.exe under Wine, and the setup run with /VERYSILENT while a window of the
# application's class stays open (it must wait, time out and not start; its lookup must agree with
# Inno Setup's own FindWindowByClassName), and while one is open that closes a second after Setup
# started waiting (it must install and migrate app.cfg, seen through command 1000 before and after
# with its reason). A fresh install into a folder that does not exist yet must tell the missing
# app.cfg by its reason and install, also when no ANSI code page can spell the folder's name. Then a setup compiled with another gate phrase must
# stop before installing, with reason SETUP_ERROR_WRONG_GATE through DLLGetLastError. Setup
# reports on "qzsetup:" lines of its log.
#
# Usage: inno_example_test.sh SOURCE_DIR BIN_DIR CACHE_DIR
set -uo pipefail
source_dir=$1
bin=$2
cache=$3
. "$source_dir/tests/win/kit_checks.sh"

class=QzInnoTestApp
wait_ms=2500
make_scratch
wrong_gate=$(header_code SETUP_ERROR_WRONG_GATE)

if ! iscc=$(bash "$source_dir/scripts/fetch-innosetup.sh" "$cache"); then
  check "Inno Setup's compiler is at hand" yes no
  finish inno_example_test
  exit 1
fi

# compile NAME DEFINES...: compiles setup-NAME.exe.
compile() {
  local name=$1 output
  shift
  if ! output=$(wine "$iscc" /Q "/O$(win_path "$scratch")" "/Fsetup-$name" \
                  "/DQZSETUP_INCLUDE=$(win_path "$bin/include/qzsetup.iss")" \
                  "/DAPP_WINDOW_CLASS=$class" "/DAPP_WAIT_MS=$wait_ms" "$@" \
                  "$(win_path "$source_dir/examples/inno/qzsetup_example.iss")" 2>&1); then
    echo "$output"
  fi
  check "$name: ISCC compiles the setup" yes "$([[ -f $scratch/setup-$name.exe ]] && echo yes || echo no)"
}

compile plain
compile other-gate "/DQZSETUP_GATE_PHRASE=Not The Phrase"

# run_setup NAME [DIR]: runs setup-NAME.exe very silently into DIR (default: inst-NAME in the
# scratch folder), prints its exit status and the report lines of its log.
run_setup() {
  local name=$1 dir=${2:-$scratch/inst-$1} status
  rm -f "$scratch/log-$name.txt"
  wine "$scratch/setup-$name.exe" /VERYSILENT /SUPPRESSMSGBOXES \
    "/DIR=$(win_path "$dir")" "/LOG=$(win_path "$scratch/log-$name.txt")"
  status=$?
  echo "status=$status"
  report "$name"
}

# The report lines of a setup's log so far, without the log's time stamps.
report() {
  tr -d '\r' < "$scratch/log-$1.txt" 2>/dev/null | sed -n 's/^.*qzsetup: //p'
}

mkdir -p "$scratch/inst-plain" "$scratch/inst-other-gate"
printf 'settings\0theme=dark\0' > "$scratch/inst-plain/app.cfg"
printf 'settings\0theme=dark\0' > "$scratch/inst-other-gate/app.cfg"

# Setup's exit code 1: InitializeSetup said no, before anything was installed.
if hold_window "$bin/window_holder.exe" "$class" "Inno example test" "$scratch"; then
  handle=$((window_handle))
  check "the window stays open: waits, times out and does not start (exit code 1)" \
    "$(printf 'status=1\n%s\nclosed=cancel\noutcome=refused' "$(window_seen "$handle")")" \
    "$(run_setup plain)"
  rm -f "$scratch/log-plain.txt"
  close_window_later "$scratch/log-plain.txt" 'qzsetup: findwindow='
  check "the window closes while it waits: installs and migrates app.cfg" \
    "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=0\nmarker_after=1\noutcome=installed' "$(window_seen "$handle")")" \
    "$(run_setup plain)"
fi
release_window
check "app.cfg ends with the spread-out marker" \
  "$(printf 'settings\0theme=dark\0\0M i g r a t e d\0' | od -An -c)" "$(od -An -c < "$scratch/inst-plain/app.cfg")"

# The missing folder gives 3 on both routes: through the DLL, and where the name goes as its short
# form, from the include file's own open of the name.
for fresh in "New folder:3" "Установка 📦:3"; do
  check "a fresh install into a new folder, ${fresh%:*}: no app.cfg (reason ${fresh##*:}), installs" \
    "$(printf 'status=0\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=%s\noutcome=installed' "$(window_seen 0)" "${fresh##*:}")" \
    "$(run_setup plain "$scratch/${fresh%:*}")"
done

# The uninstaller asks the same with the same [Code], through the DLL the setup put in the
# application's folder: refused while the window is open, then uninstalled, the DLL with the rest.
# run_uninstaller NAME DIR: runs DIR's uninstaller very silently, prints its exit status, the
# report lines of its log (log-NAME.txt) and whether DIR still holds QZSETUP.dll.
run_uninstaller() {
  local name=$1 dir=$2 status
  rm -f "$scratch/log-$name.txt"
  wine "$dir/unins000.exe" /VERYSILENT /SUPPRESSMSGBOXES "/LOG=$(win_path "$scratch/log-$name.txt")"
  status=$?
  echo "status=$status"
  # The uninstaller goes on in a copy of itself once it has started: it has ended when it says how.
  wait_for "$WAIT_BOUND" grep -qa 'qzsetup: outcome=' "$scratch/log-$name.txt" 2>/dev/null
  report "$name"
  [[ -f $dir/QZSETUP.dll ]] && echo "QZSETUP.dll stays" || echo "QZSETUP.dll gone"
}
installed="$scratch/New folder"
check "the setup puts QZSETUP.dll beside the uninstaller" yes \
  "$([[ -f $installed/QZSETUP.dll && -f $installed/unins000.exe ]] && echo yes || echo no)"
if hold_window "$bin/window_holder.exe" "$class" "Inno example test" "$scratch"; then
  check "the uninstaller while the window is open: waits, times out, removes nothing" \
    "$(printf 'status=1\n%s\nclosed=cancel\noutcome=refused\nQZSETUP.dll stays' "$(window_seen $((window_handle)))")" \
    "$(run_uninstaller uninstall-open "$installed")"
fi
release_window
check "the uninstaller once it is closed: uninstalls, the DLL too" \
  "$(printf 'status=0\n%s\nclosed=closed\noutcome=uninstalled\nQZSETUP.dll gone' "$(window_seen 0)")" \
  "$(run_uninstaller uninstall-closed "$installed")"
# Without the DLL in the folder (a [Files] line left out) each call answers 0 with reason 126, and
# the uninstaller stops on its own words, not on a runtime error.
run_setup plain "$scratch/No DLL" >/dev/null
rm -f "$scratch/No DLL/QZSETUP.dll"
check "the uninstaller without the DLL: reason 126, no exception, removes nothing" \
  "$(printf 'status=1\nwindow=0\nwindow_reason=126\nfindwindow=0\nclosed=error\noutcome=cannot check, reason 126\nQZSETUP.dll gone')" \
  "$(run_uninstaller uninstall-no-dll "$scratch/No DLL")"
check "the uninstaller without the DLL: no runtime error in its log" no \
  "$(grep -qi 'runtime error\|could not call proc' "$scratch/log-uninstall-no-dll.txt" && echo yes || echo no)"

# Exit code 7: PrepareToInstall stopped Setup.
check "another gate phrase: app.cfg cannot be checked (reason $wrong_gate), nothing installed" \
  "$(printf 'status=7\n%s\nclosed=closed\nmarker_before=0\nmarker_reason=%s\noutcome=cannot check app.cfg' "$(window_seen 0)" "$wrong_gate")" \
  "$(run_setup other-gate)"

finish inno_example_test
