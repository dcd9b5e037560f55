#!/usr/bin/env bash
# Shows the built library answering under Wine, through qzcall.exe: one real file text search with the
# gate phrase the build compiled in (also through the x64 twin) and once with another, the same
# question as the include files ask it, one window lookup, one code without a command.
set -euo pipefail
. "$(dirname "$0")/common.sh"
gate=$(<"$build/win/generated/gate_phrase.txt")
wine_ready
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
printf 'log\0install: R e a d y\0' > "$sample/setup.log"
log="Z:${sample//\//\\}\\setup.log"
echo "dist/QZSETUP.dll searching a sample file for the spread form of \"Ready\", with the gate phrase \"$gate\":"
wine dist/qzcall.exe 1000 "$log,$gate,Ready" || true
echo "the same with another phrase, \"${gate%?}\":"
wine dist/qzcall.exe 1000 "$log,${gate%?},Ready" || true
echo "dist/x64/QZSETUP.dll, the x64 twin, through the 64-bit qzcall.exe beside it, the first search:"
wine dist/x64/qzcall.exe 1000 "$log,$gate,Ready" || true
echo "the first search as the include files ask it, with the route that answered:"
wine dist/qzcall.exe has-text "$log" Ready || true
echo "a window of a class nobody opened, then a code without a command:"
wine dist/qzcall.exe 1002 "MyAppWindow" || true
wine dist/qzcall.exe 7 "" || true
wineserver -k 2>/dev/null || true
echo
say_kit
