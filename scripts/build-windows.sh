#!/usr/bin/env bash
# Builds the Windows tree (the DLL, its import library, the Win32 programs) and lays out dist/.
set -euo pipefail
build="${QZSETUP_BUILD:-$PWD/build}/win"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ${QZSETUP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

rm -rf dist
mkdir -p dist
cp "$build/bin/QZSETUP.dll" "$build/bin/libqzsetup.dll.a" "$build/bin/qzcall.exe" dist/
cp frame/qzsetup.h frame/qzsetup.def dist/
(cd dist && sha256sum QZSETUP.dll libqzsetup.dll.a qzcall.exe qzsetup.h qzsetup.def > SHA256SUMS)
