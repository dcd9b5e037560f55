#!/usr/bin/env bash
# Builds the Windows tree (the DLL, its import library, the Win32 programs) and lays out dist/, the
# kit for installer authors, with its archive dist/qzsetup-VERSION.zip.
set -euo pipefail
build="${QZSETUP_BUILD:-$PWD/build}/win"
cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ${QZSETUP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

rm -rf dist
bash scripts/kit.sh "$build/bin" dist
