#!/usr/bin/env bash
# A 32-bit installer on 64-bit Windows sees SysWOW64 where it names System32, unless it turns
# WOW64's redirection off. With a marked file in the 64-bit System folder only, the kit's hosts must
# answer what their own file functions see: Inno Setup in 64-bit install mode (FileExists sees the
# file, so must QzSetupFileHasText), the same setup with EnableFsRedirection(True) and in 32-bit
# install mode (neither sees it: reason 2), and an NSIS installer before and between
# ${DisableX64FSRedirection} and ${EnableX64FSRedirection}. The Wine prefix is a WoW64 one, with the
# two folders apart as on Windows.
#
# Usage: redirection_test.sh SOURCE_DIR BIN_DIR CACHE_DIR
set -uo pipefail
source_dir=$1
bin=$2
cache=$3
. "$source_dir/tests/win/kit_checks.sh"
make_scratch

name=qzsetup-redirection-test.cfg
native="$WINEPREFIX/drive_c/windows/system32/$name"
trap 'rm -f "$native"; release_window; rm -rf "$scratch"' EXIT
spread() { printf 'settings\0M i g r a t e d\0' > "$1"; }
spread "$native"
rm -f "$WINEPREFIX/drive_c/windows/syswow64/$name"

# report LOG: the KEY=VALUE lines of a log, without Inno Setup's time stamps.
report() {
  tr -d '\r' < "$1" 2>/dev/null | sed -n 's/^.*qzsetup: //p'
}

if iscc=$(bash "$source_dir/scripts/fetch-innosetup.sh" "$cache"); then
  for mode in 64 32; do
    defines=("/DFILE_NAME=$name")
    [[ $mode == 64 ]] && defines+=(/DINSTALL_64=1)
    if ! output=$(wine "$iscc" /Q "/O$(win_path "$scratch")" "/Fsystem-$mode" \
                    "/DQZSETUP_INCLUDE=$(win_path "$bin/include/qzsetup.iss")" "${defines[@]}" \
                    "$(win_path "$source_dir/tests/win/inno_system_test.iss")" 2>&1); then
      echo "$output"
    fi
    wine "$scratch/system-$mode.exe" /VERYSILENT /SUPPRESSMSGBOXES \
      "/LOG=$(win_path "$scratch/inno-$mode.txt")"
  done
  check "Inno Setup, 64-bit install mode: the file FileExists sees holds the marker" \
    "$(printf 'as_set_exists=1\nas_set_has_text=1 0\nredirected_exists=0\nredirected_has_text=0 2')" \
    "$(report "$scratch/inno-64.txt")"
  check "Inno Setup, 32-bit install mode: SysWOW64, where the file is not" \
    "$(printf 'as_set_exists=0\nas_set_has_text=0 2\nredirected_exists=0\nredirected_has_text=0 2')" \
    "$(report "$scratch/inno-32.txt")"
else
  check "Inno Setup's compiler is at hand" yes no
fi

if ! output=$(makensis -V2 -WX "-DQZSETUP_INCLUDE=$bin/include/qzsetup.nsh" "-DFILE_NAME=$name" \
                "-DOUTFILE=$scratch/system.exe" "$source_dir/tests/win/nsis_system_test.nsi" 2>&1); then
  echo "$output"
fi
wine "$scratch/system.exe" /S "/RESULTS=$(win_path "$scratch/nsis.txt")"
check "NSIS: SysWOW64 as it starts, System32 without redirection" \
  "$(printf 'redirected_exists=0\nredirected_has_text=0 2\nnative_exists=1\nnative_has_text=1 0')" \
  "$(tr -d '\r' < "$scratch/nsis.txt" 2>/dev/null)"

finish redirection_test
