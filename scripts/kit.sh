#!/usr/bin/env bash
# Lays out the installer authors' kit in OUT_DIR and packs it (scripts/pack.sh): the 32-bit DLL with
# its import libraries (for GNU ld and for MSVC), qzcall.exe and the MSI custom actions DLL
# qzsetupca.dll at the top, the x64 twin's five in x64/, under include/ qzsetup.h with the include
# files for NSIS, Inno Setup and WiX, the phrase header and the C hosts' helpers for UTF-16 names
# that the build generated beside the DLL, the .def, the CMake package, the examples, README.md and
# the documents it links to (CONTRIBUTING.md, docs/); then SHA256SUMS and the archive.
#
# Usage: scripts/kit.sh BIN_DIR X64_BIN_DIR OUT_DIR VERSION
#   BIN_DIR, X64_BIN_DIR  the bin/ folders of the two Windows trees
#   VERSION  the kit's version as the build sets it (cmake/version.cmake): the tree's
#            generated/version.sh holds it as qzsetup_kit_version
set -euo pipefail
bin=$(realpath "$1")
bin64=$(realpath "$2")
out=$(realpath -m "$3")
version=$4
. "$(dirname "$0")/common.sh"

shipped=(QZSETUP.dll libqzsetup.dll.a qzsetup.lib qzcall.exe qzsetupca.dll)
mkdir -p "$out/x64" "$out/include"
(cd "$bin" && cp "${shipped[@]}" "$out/")
(cd "$bin64" && cp "${shipped[@]}" "$out/x64/")
cp platform/win/qzsetup.def README.md CONTRIBUTING.md "$out/"
# The CMake package at the top, where it finds the DLLs and include/; the same in both trees.
(cd "$bin" && cp qzsetup-config.cmake qzsetup-config-version.cmake "$out/")
cp --parents docs/*.md "$out/"
# The public header, then every include file the 32-bit tree generated (those for NSIS, Inno Setup
# and WiX, the phrase header, the C hosts' helpers): they are the same in both trees.
cp include/qzsetup.h "$bin"/include/* "$out/include/"
find examples -type f \( -name '*.nsi' -o -name '*.iss' -o -name '*.c' -o -name '*.wxs' \
  -o -name CMakeLists.txt \) -exec cp --parents {} "$out/" \;

bash scripts/pack.sh "$out" "$version"
