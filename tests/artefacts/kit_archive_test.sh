#!/usr/bin/env bash
# The kit archive that `make dist` packs: what it lists, that packing twice (another umask, a second
# later) gives the same bytes, that its SHA256SUMS hold, and that its examples build where they lie
# in it: the NSIS script with its default include and DLL paths, the C programs with the lines their
# comments give.
#
# Usage: kit_archive_test.sh SOURCE_DIR BIN_DIR KIT_VERSION
set -uo pipefail
source_dir=$1
bin=$2
version=$3
name=qzsetup-$version
. "$source_dir/tests/win/kit_checks.sh"
cd "$source_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SOURCE_DATE_EPOCH=1767225600

bash scripts/kit.sh "$bin" "$scratch/one" "$version"
sleep 1
(umask 077 && bash scripts/kit.sh "$bin" "$scratch/two" "$version")
zip_one=$(ls "$scratch"/one/*.zip)
zip_two=$(ls "$scratch"/two/*.zip)
check "packed twice, the same bytes" "$(sha256sum < "$zip_one")" "$(sha256sum < "$zip_two")"

expected="$name/QZSETUP.dll
$name/README.md
$name/SHA256SUMS
$name/examples/c/linked_call.c
$name/examples/c/loaded_call.c
$name/examples/inno/qzsetup_example.iss
$name/examples/nsis/qzsetup_example.nsi
$name/include/qzsetup.h
$name/include/qzsetup.iss
$name/include/qzsetup.nsh
$name/include/qzsetup_gate_phrase.h
$name/libqzsetup.dll.a
$name/qzcall.exe
$name/qzsetup.def"
check "the archive's name" "$name.zip" "$(basename "$zip_one")"
check "the archive lists the kit" "$expected" "$(unzip -Z1 "$zip_one" | LC_ALL=C sort)"

unzip -q "$zip_one" -d "$scratch/unpacked"
kit="$scratch/unpacked/$name"
check "SHA256SUMS holds for every file" ok \
  "$(cd "$kit" && sha256sum --quiet -c SHA256SUMS 2>&1 && echo ok)"
check "SHA256SUMS names every other file" \
  "$(cd "$kit" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)" \
  "$(sed 's/^[0-9a-f]*  //' "$kit/SHA256SUMS")"

# Its defaults: include/qzsetup.nsh two folders up, and the DLL beside that folder.
(cd "$kit/examples/nsis" && makensis -V1 -WX qzsetup_example.nsi)
check "the NSIS example builds in the kit with its default include and DLL paths" yes \
  "$([[ -f $kit/examples/nsis/qzsetup_example.exe ]] && echo yes || echo no)"

for example in linked_call loaded_call; do
  line=$(sed -n 's/^ \*   \(i686-w64-mingw32-gcc .*\)$/\1/p' "$kit/examples/c/$example.c")
  (cd "$kit/examples/c" && eval "$line")
  check "$example builds in the kit with: $line" yes \
    "$([[ -f $kit/examples/c/$example.exe ]] && echo yes || echo no)"
done

finish kit_archive_test
