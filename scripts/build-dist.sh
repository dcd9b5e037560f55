#!/usr/bin/env bash
# Builds dist/, the kit for installer authors, and its archive dist/qzsetup-VERSION.zip: the Windows
# tree (the DLL, its import library, qzcall and the Win32 test programs), then the kit laid out.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cmake --no-warn-unused-cli -S . -B "$build/win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake "${build_settings[@]}" \
  ${QZSETUP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build/win" -j "$(nproc)" >/dev/null

rm -rf dist
. "$build/win/generated/version.sh"
bash scripts/kit.sh "$build/win/bin" dist "$qzsetup_kit_version"
