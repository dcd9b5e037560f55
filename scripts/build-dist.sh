#!/usr/bin/env bash
# Builds dist/, the kit for installer authors, and its archive dist/qzsetup-VERSION.zip: the two
# Windows trees of scripts/trees.sh (the 32-bit DLL and the x64 twin, each with its import library,
# qzcall and the Win32 test programs), then the kit laid out. QZSETUP_CMAKE_ARGS, if set, are passed
# on to both configures.
set -euo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/trees.sh"
for tree in win win64; do
  # shellcheck disable=SC2086 # the extra arguments are split as the caller wrote them
  configure_tree "$tree" ${QZSETUP_CMAKE_ARGS:-}
  cmake --build "$build/$tree" -j "$jobs" >/dev/null
done

rm -rf dist
. "$build/win/generated/version.sh"
bash scripts/kit.sh "$build/win/bin" "$build/win64/bin" dist "$qzsetup_kit_version"
say_kit
