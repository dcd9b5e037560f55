#!/usr/bin/env bash
# The kit archive that `make dist` packs: what it lists (both architectures), that packing twice
# (another umask, a second later) gives the same bytes, that its SHA256SUMS hold, and that its
# examples build where they lie in it: the NSIS script with its default include and DLL paths
# (32-bit and amd64), the C programs with the lines their comments give, each for the machine it
# names, the MSI package with wixl's two lines, each holding the custom actions DLL of its width;
# and that it unpacks to the folder the README's quick starts name, with every path they give
# in it.
#
# Usage: kit_archive_test.sh SOURCE_DIR BIN_DIR X64_BIN_DIR KIT_VERSION
set -uo pipefail
source_dir=$1
bin=$2
bin64=$3
version=$4
name=qzsetup-$version
. "$source_dir/tests/win/kit_checks.sh"
need_x64_tree "$bin64"
cd "$source_dir"

make_scratch
export SOURCE_DATE_EPOCH=1767225600

bash scripts/kit.sh "$bin" "$bin64" "$scratch/one" "$version"
sleep 1
(umask 077 && bash scripts/kit.sh "$bin" "$bin64" "$scratch/two" "$version")
zip_one=$(ls "$scratch"/one/*.zip)
zip_two=$(ls "$scratch"/two/*.zip)
check "packed twice, the same bytes" "$(sha256sum < "$zip_one")" "$(sha256sum < "$zip_two")"
# The folder it unpacks to, which the README's quick starts must name (below).
folder=$(unzip -Z1 "$zip_one" | head -n 1 | cut -d/ -f1)

expected="$folder/CONTRIBUTING.md
$folder/QZSETUP.dll
$folder/README.md
$folder/SHA256SUMS
$folder/docs/decisions.md
$folder/docs/performance.md
$folder/docs/robustness.md
$folder/docs/signing.md
$folder/docs/tuning.md
$folder/examples/c/linked_call.c
$folder/examples/c/loaded_call.c
$folder/examples/cmake/CMakeLists.txt
$folder/examples/inno/qzsetup_example.iss
$folder/examples/msi/qzsetup_example.wxs
$folder/examples/nsis/qzsetup_example.nsi
$folder/include/qzsetup.h
$folder/include/qzsetup.iss
$folder/include/qzsetup.nsh
$folder/include/qzsetup.wxi
$folder/include/qzsetup_ansi_file_name.h
$folder/include/qzsetup_gate_phrase.h
$folder/include/qzsetup_wide.h
$folder/libqzsetup.dll.a
$folder/qzcall.exe
$folder/qzsetup-config-version.cmake
$folder/qzsetup-config.cmake
$folder/qzsetup.def
$folder/qzsetup.lib
$folder/qzsetupca.dll
$folder/x64/QZSETUP.dll
$folder/x64/libqzsetup.dll.a
$folder/x64/qzcall.exe
$folder/x64/qzsetup.lib
$folder/x64/qzsetupca.dll"
check "the archive's name" "$name.zip" "$(basename "$zip_one")"
check "the archive lists the kit" "$expected" "$(unzip -Z1 "$zip_one" | LC_ALL=C sort)"

unzip -q "$zip_one" -d "$scratch/unpacked"
kit="$scratch/unpacked/$folder"
# The quick starts' paths into the kit, such as qzsetup\include\qzsetup.nsh, as the archive unpacks.
quick_paths=$(grep -o "$folder"'[\/][A-Za-z0-9_./\]*' README.md | tr '\\' / | LC_ALL=C sort -u)
check "the README's quick starts name paths under $folder/, the folder the archive unpacks to" 1 \
  "$([[ -n $quick_paths ]] && echo 1)"
check "every path the quick starts name is in the unpacked archive" "" \
  "$(while read -r path; do [[ -e $scratch/unpacked/$path ]] || echo "$path"; done <<<"$quick_paths")"
check "SHA256SUMS holds for every file" ok \
  "$(cd "$kit" && sha256sum --quiet -c SHA256SUMS 2>&1 && echo ok)"
check "SHA256SUMS names every other file" \
  "$(cd "$kit" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)" \
  "$(sed 's/^[0-9a-f]*  //' "$kit/SHA256SUMS")"

# Every link of the kit's documents to a file, not a web page, names one the kit holds.
dangling=$(cd "$kit" && find . -name '*.md' | while read -r document; do
  grep -o '](\([^)#:]*\)[)#]' "$document" | sed 's/^](//; s/.$//' | while read -r target; do
    [[ -e "$(dirname "$document")/$target" ]] || echo "${document#./} -> $target"
  done
done)
check "the documents' links to files lie in the kit" "" "$dangling"

check "the 32-bit DLL at the top" pei-i386 "$(pe_format "$kit/QZSETUP.dll")"
check "the x64 twin in x64/" pei-x86-64 "$(pe_format "$kit/x64/QZSETUP.dll")"
check "the 32-bit custom actions DLL at the top" pei-i386 "$(pe_format "$kit/qzsetupca.dll")"
check "the x64 custom actions DLL in x64/" pei-x86-64 "$(pe_format "$kit/x64/qzsetupca.dll")"

# Its defaults: include/qzsetup.nsh two folders up, and the DLL beside that folder (in x64/ of it
# for the amd64 installer); the installer packs the DLL of its own machine.
for target in x86:pei-i386 amd64:pei-x86-64; do
  defines=(-DOUTFILE=setup-${target%%:*}.exe)
  [[ $target == amd64:* ]] && defines+=(-DAMD64_INSTALLER)
  (cd "$kit/examples/nsis" && makensis -V1 -WX "${defines[@]}" qzsetup_example.nsi)
  check "the NSIS example builds in the kit with its default include and DLL paths: ${target%%:*}" \
    "${target#*:}" "$(pe_format "$kit/examples/nsis/setup-${target%%:*}.exe")"
done

for example in linked_call loaded_call; do
  for compiler in i686:pei-i386 x86_64:pei-x86-64; do
    line=$(sed -n "s/^ \\*   \\(${compiler%%:*}-w64-mingw32-gcc .*\\)\$/\\1/p" "$kit/examples/c/$example.c")
    output=$(sed -n 's/.* -o \([^ ]*\)$/\1/p' <<<"$line")
    (cd "$kit/examples/c" && eval "$line")
    check "$example builds in the kit with: $line" "${compiler#*:}" \
      "$([[ -n $output ]] && pe_format "$kit/examples/c/$output")"
  done
done

# The MSI example with the wixl lines its comment gives, run from its folder: each package holds
# the custom actions DLL of the width it names.
while read -r line; do
  output=$(sed -n 's/.* -o \([^ ]*\) .*/\1/p' <<<"$line")
  (cd "$kit/examples/msi" && eval "$line")
  packed=$scratch/${output%.msi}.dll
  msiinfo extract "$kit/examples/msi/$output" Binary.QzSetupCustomActions > "$packed" 2>/dev/null
  dll=qzsetupca.dll
  [[ $line == *' -a x64 '* ]] && dll=x64/qzsetupca.dll
  check "the MSI example builds in the kit with: $line" "$(sha256sum < "$kit/$dll")" "$(sha256sum < "$packed")"
done < <(sed -n 's/^       \(wixl .*\)$/\1/p' "$kit/examples/msi/qzsetup_example.wxs")
check "the MSI example's comment gives its two wixl lines" 2 \
  "$(grep -c '^       wixl ' "$kit/examples/msi/qzsetup_example.wxs")"

finish kit_archive_test
