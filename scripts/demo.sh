#!/usr/bin/env bash
# Shows the built library answering under Wine, through qzcall.exe: one real file text search, one
# window lookup, one code without a command.
set -euo pipefail
. "$(dirname "$0")/common.sh"
wine_ready
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
printf 'log\0install: R e a d y\0' > "$sample/setup.log"
echo "dist/QZSETUP.dll searching a sample file for the spread form of \"Ready\":"
wine dist/qzcall.exe 1000 "Z:${sample//\//\\}\\setup.log,Marble Crossings,Ready" || true
echo "a window of a class nobody opened, then a code without a command:"
wine dist/qzcall.exe 1002 "MyAppWindow" || true
wine dist/qzcall.exe 7 "" || true
wineserver -k 2>/dev/null || true
