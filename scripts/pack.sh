#!/usr/bin/env bash
# Writes KIT_DIR/SHA256SUMS over every file of the kit laid out in KIT_DIR, then packs the kit as
# KIT_DIR/qzsetup-VERSION.zip, under one folder, kit_folder of common.sh (qzsetup/), which the
# README's quick starts have beside an installer's script. Called by kit.sh after laying the
# kit out and by sign.sh after signing it. The archive is reproducible: names in a fixed order,
# fixed modes, every time set to SOURCE_DATE_EPOCH (by default the last commit's), no extra
# attributes.
#
# Usage: scripts/pack.sh KIT_DIR VERSION    (VERSION as for kit.sh)
set -euo pipefail
out=$(realpath "$1")
version=$2
. "$(dirname "$0")/common.sh"
name=qzsetup-$version
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 946684800)}

rm -f "$out/SHA256SUMS" "$out"/qzsetup-*.zip
files=$(cd "$out" && find . -type f ! -name SHA256SUMS ! -name '*.zip' | sed 's|^\./||' | LC_ALL=C sort)
(cd "$out" && sha256sum $files > SHA256SUMS)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$kit_folder"
(cd "$out" && cp --parents $files SHA256SUMS "$stage/$kit_folder/")
find "$stage/$kit_folder" -type d -exec chmod 755 {} +
find "$stage/$kit_folder" -type f -exec chmod 644 {} +
find "$stage/$kit_folder" -exec touch -h -d "@$epoch" {} +

# -D: no folder entries, whose order and times would be one more thing to pin down.
(cd "$stage" && printf "$kit_folder/%s\n" $files SHA256SUMS | TZ=UTC zip -X -D -q "$out/$name.zip" -@)
