#!/usr/bin/env bash
# Holds a built QZSETUP.dll to its size budget, QZSETUP_DLL_BYTES_MOST in cmake/windows.cmake, which
# CMake hands in: the file's bytes as `ls -l` prints them, at most the budget.
#   check_size.sh DLL BYTES_MOST
set -euo pipefail
dll=$1 most=$2
bytes=$(stat -c %s "$dll")
if ((bytes > most)); then
  echo "FAIL $dll, the size: expected at most $most bytes (QZSETUP_DLL_BYTES_MOST), got $bytes"
  exit 1
fi
echo "figures: $(basename "$dll") $bytes bytes of a budget of $most, $((most - bytes)) left"
