#!/usr/bin/env bash
# The kit archive that `make dist` packs: what it lists, that packing twice (another umask, a second
# later) gives the same bytes, that its SHA256SUMS hold, and that its examples build where they lie
# in it: the NSIS script with its default DLL path, the C programs with the lines their comments give.
#
# Usage: kit_archive_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
source_dir=$1
bin=$2
. "$source_dir/tests/win/kit_checks.sh"
cd "$source_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SOURCE_DATE_EPOCH=1767225600

bash scripts/kit.sh "$bin" "$scratch/one"
sleep 1
(umask 077 && bash scripts/kit.sh "$bin" "$scratch/two")
zip_one=$(ls "$scratch"/one/*.zip)
zip_two=$(ls "$scratch"/two/*.zip)
check "packed twice, the same bytes" "$(sha256sum < "$zip_one")" "$(sha256sum < "$zip_two")"

expected="qzsetup-0.1/QZSETUP.dll
qzsetup-0.1/README.md
qzsetup-0.1/SHA256SUMS
qzsetup-0.1/examples/c/linked_call.c
qzsetup-0.1/examples/c/loaded_call.c
qzsetup-0.1/examples/inno/qzsetup_example.iss
qzsetup-0.1/examples/nsis/qzsetup_example.nsi
qzsetup-0.1/include/qzsetup.h
qzsetup-0.1/libqzsetup.dll.a
qzsetup-0.1/qzcall.exe
qzsetup-0.1/qzsetup.def"
check "the archive's name" qzsetup-0.1.zip "$(basename "$zip_one")"
check "the archive lists the kit" "$expected" "$(unzip -Z1 "$zip_one" | LC_ALL=C sort)"

unzip -q "$zip_one" -d "$scratch/unpacked"
kit="$scratch/unpacked/qzsetup-0.1"
check "SHA256SUMS holds for every file" ok \
  "$(cd "$kit" && sha256sum --quiet -c SHA256SUMS 2>&1 && echo ok)"
check "SHA256SUMS names every other file" \
  "$(cd "$kit" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)" \
  "$(sed 's/^[0-9a-f]*  //' "$kit/SHA256SUMS")"

(cd "$kit/examples/nsis" && makensis -V1 -WX qzsetup_example.nsi)
check "the NSIS example builds in the kit with its default DLL path" yes \
  "$([[ -f $kit/examples/nsis/qzsetup_example.exe ]] && echo yes || echo no)"

for example in linked_call loaded_call; do
  line=$(sed -n 's/^ \*   \(i686-w64-mingw32-gcc .*\)$/\1/p' "$kit/examples/c/$example.c")
  (cd "$kit/examples/c" && eval "$line")
  check "$example builds in the kit with: $line" yes \
    "$([[ -f $kit/examples/c/$example.exe ]] && echo yes || echo no)"
done

finish kit_archive_test
