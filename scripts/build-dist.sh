#!/usr/bin/env bash
# Builds dist/, the kit for installer authors, and its archive dist/qzsetup-VERSION.zip: the two
# Windows trees (the 32-bit DLL and the x64 twin, each with its import library, qzcall and the Win32
# test programs), then the kit laid out.
set -euo pipefail
. "$(dirname "$0")/common.sh"
for arch in i686:win x86_64:win64; do
  tree=$build/${arch#*:}
  cmake --no-warn-unused-cli -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-${arch%%:*}.cmake \
    "${build_settings[@]}" ${QZSETUP_CMAKE_ARGS:-} >/dev/null
  cmake --build "$tree" -j "$(nproc)" >/dev/null
done

rm -rf dist
. "$build/win/generated/version.sh"
bash scripts/kit.sh "$build/win/bin" "$build/win64/bin" dist "$qzsetup_kit_version"
