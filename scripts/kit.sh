#!/usr/bin/env bash
# Lays out the installer authors' kit in OUT_DIR (the DLL, qzsetup.h, the include files for NSIS and
# Inno Setup and the phrase header that the build generated beside the DLL, the .def, the import
# library, qzcall.exe, the examples, README.md and SHA256SUMS) and packs it as
# OUT_DIR/qzsetup-VERSION.zip, under one folder of that name. The archive is reproducible: names in
# a fixed order, fixed modes, every time set to SOURCE_DATE_EPOCH (by default the last commit's), no
# extra attributes (zip -X).
#
# Usage: scripts/kit.sh BIN_DIR OUT_DIR VERSION
#   VERSION  the kit's version as the build sets it (cmake/version.cmake): the tree's
#            generated/version.sh holds it as qzsetup_kit_version
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath -m "$2")
version=$3
. "$(dirname "$0")/common.sh"
name=qzsetup-$version
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 946684800)}

mkdir -p "$out"
cp "$bin/QZSETUP.dll" "$bin/libqzsetup.dll.a" "$bin/qzcall.exe" "$out/"
cp platform/win/qzsetup.def README.md "$out/"
mkdir -p "$out/include"
cp include/qzsetup.h "$bin/include/qzsetup.nsh" "$bin/include/qzsetup.iss" \
   "$bin/include/qzsetup_gate_phrase.h" "$out/include/"
find examples -type f \( -name '*.nsi' -o -name '*.iss' -o -name '*.c' \) -exec cp --parents {} "$out/" \;

files=$(cd "$out" && find . -type f ! -name SHA256SUMS ! -name '*.zip' | sed 's|^\./||' | LC_ALL=C sort)
(cd "$out" && sha256sum $files > SHA256SUMS)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
(cd "$out" && cp --parents $files SHA256SUMS "$stage/$name/")
find "$stage/$name" -type d -exec chmod 755 {} +
find "$stage/$name" -type f -exec chmod 644 {} +
find "$stage/$name" -exec touch -h -d "@$epoch" {} +

zip_path=$(realpath "$out")/$name.zip
rm -f "$zip_path"
# -D: no folder entries, whose order and times would be one more thing to pin down.
(cd "$stage" && printf "$name/%s\n" $files SHA256SUMS | TZ=UTC zip -X -D -q "$zip_path" -@)
