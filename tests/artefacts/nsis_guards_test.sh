#!/usr/bin/env bash
# The generated qzsetup.nsh copied alone into a folder, as users copy plugins' include files into
# NSIS's Include folder, and compiled by Debian's makensis for this tree's NSIS target: without a
# DLL where it looks, and under a makensis that passes for NSIS 2, it must stop with its one
# !error line, naming what to do, and makensis must fail; given QZSETUP_DLL, it must build.
#
# Usage: nsis_guards_test.sh SOURCE_DIR BIN_DIR TARGET    (TARGET: x86 or amd64)
set -uo pipefail
source_dir=$1
bin=$(realpath "$2")
target=$3
. "$source_dir/tests/win/kit_checks.sh"

make_scratch
mkdir "$scratch/Include"
cp "$bin/include/qzsetup.nsh" "$scratch/Include/"
case $target in
  amd64) target_line="Target amd64-unicode" default_dll='Include/\..\x64\QZSETUP.dll' ;;
  *) target_line="Unicode true" default_dll='Include/\..\QZSETUP.dll' ;;
esac
# NSIS_2 stands in for an older makensis: none of the defines that NSIS 3 added, or a packed
# version below 3 (OLD_PACKEDVERSION).
cat > "$scratch/setup.nsi" <<EOF
$target_line
OutFile "guarded.exe"
RequestExecutionLevel user
!ifdef NSIS_2
  !undef NSIS_PACKEDVERSION
  !undef NSIS_PTR_SIZE
  !undef NSIS_CHAR_SIZE
  !ifdef OLD_PACKEDVERSION
    !define NSIS_PACKEDVERSION \${OLD_PACKEDVERSION}
  !endif
!endif
!include "Include\\qzsetup.nsh"
Section
  \${QzSetup.FindWindow} "QzNoSuchClass" "" \$0
SectionEnd
EOF

# What each line must start with, and what it must also say: the define that sets the path.
dll_error() {
  printf '!error: qzsetup.nsh: QZSETUP_DLL names %s, which does not exist: |!define QZSETUP_DLL' "$1"
}
version_error="!error: qzsetup.nsh needs NSIS 3.0 or later; this makensis is $(makensis -VERSION)|"

# ROW | DEFINES (space-separated) | the start of makensis's line, or "builds" | what else it says.
# makensis names the include file's folder as the script wrote it: Include/ here, under Linux;
# makensis on Windows may spell it with a backslash.
while IFS='|' read -r row defines expected also; do
  # shellcheck disable=SC2086 # the defines are words
  output=$(cd "$scratch" && rm -f guarded.exe && makensis -V1 -WX $defines setup.nsi 2>&1)
  status=$?
  if [[ $expected == builds ]]; then
    [[ $status -eq 0 ]] || echo "$output"
    check "$target, $row: makensis builds it" "0 yes" "$status $([[ -f $scratch/guarded.exe ]] && echo yes || echo no)"
    continue
  fi
  check "$target, $row: makensis fails" 1 "$status"
  # Beside makensis's own two lines that follow any !error (the include's line, then the script's).
  line=$(grep -v -e '^!include: error in script: ' -e '^Error in script ' <<<"$output")
  if [[ $line != *$'\n'* && $line == "$expected"* && $line == *"$also"* ]]; then
    check "$target, $row: its one line" ok ok
  else
    check "$target, $row: its one line" "$expected...${also:+, holding $also}" "$line"
  fi
done <<EOF
the include file alone, its default DLL path||$(dll_error "$default_dll")
QZSETUP_DLL naming a missing file|-DQZSETUP_DLL=$scratch/missing/QZSETUP.dll|$(dll_error "$scratch/missing/QZSETUP.dll")
QZSETUP_DLL naming the tree's DLL|-DQZSETUP_DLL=$bin/QZSETUP.dll|builds
a makensis with NSIS 2's defines|-DNSIS_2 -DQZSETUP_DLL=$bin/QZSETUP.dll|$version_error
a makensis with a packed version below 3|-DNSIS_2 -DOLD_PACKEDVERSION=0x02046000 -DQZSETUP_DLL=$bin/QZSETUP.dll|$version_error
EOF

finish nsis_guards_test
