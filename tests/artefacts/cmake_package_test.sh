#!/usr/bin/env bash
# The kit's CMake package as a CMake user meets it, in the unpacked archive: examples/cmake built
# where it lies with each MinGW-w64 toolchain of this tree (i686, x86_64), through
# find_package(qzsetup CONFIG REQUIRED) and qzsetup::qzsetup. Each build must link the import library
# of its width, copy the DLL of its width beside the program ($<TARGET_RUNTIME_DLLS>), and the
# program must answer under Wine. The version file must hold the build's version and accept a
# find_package that asks for the kit's MAJOR.MINOR, and no other minor version.
#
# Usage: cmake_package_test.sh SOURCE_DIR BIN_DIR X64_BIN_DIR KIT_VERSION PROJECT_VERSION
set -uo pipefail
source_dir=$1
bin=$2
bin64=$3
kit_version=$4
project_version=$5
. "$source_dir/tests/win/kit_checks.sh"
need_x64_tree "$bin64"
cd "$source_dir"

make_scratch
bash scripts/kit.sh "$bin" "$bin64" "$scratch/kit" "$kit_version" >/dev/null
unzip -q "$scratch"/kit/*.zip -d "$scratch/unpacked"
kit=$(echo "$scratch"/unpacked/*)

# find_package's view of the version file, for a request of VERSION: the version it offers and
# whether it takes the request.
version_answer() {
  cat > "$scratch/ask_version.cmake" <<EOF
cmake_minimum_required(VERSION 3.21)
set(PACKAGE_FIND_VERSION $1)
string(REPLACE . ";" parts $1)
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
include("$kit/qzsetup-config-version.cmake")
message(NOTICE "\${PACKAGE_VERSION} \${PACKAGE_VERSION_COMPATIBLE}")
EOF
  cmake -P "$scratch/ask_version.cmake" 2>&1
}
next_minor="${kit_version%%.*}.$((${kit_version#*.} + 1))"
check "the version file, asked for $kit_version" "$project_version TRUE" "$(version_answer "$kit_version")"
check "the version file, asked for $next_minor" "$project_version FALSE" "$(version_answer "$next_minor")"

printf 'settings\0M i g r a t e d\0' > "$scratch/marked.cfg"
# PROCESSOR FORMAT THE_KIT'S_FOLDER_OF_ITS_WIDTH
while read -r processor format width_dir; do
  build="$scratch/build-$processor"
  if ! output=$(cmake -S "$kit/examples/cmake" -B "$build" \
                  "-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/mingw-$processor.cmake" 2>&1 &&
                cmake --build "$build" 2>&1); then
    echo "$output"
  fi
  program="$build/linked_call.exe"
  check "$processor: examples/cmake builds a $format program" "$format" "$(pe_format "$program")"
  # The link line (link.txt, and the response file that holds its libraries) names the import
  # library: GNU's, of the program's width.
  check "$processor: it links $width_dir/libqzsetup.dll.a" yes \
    "$(cat "$build"/CMakeFiles/linked_call.dir/{link.txt,*.rsp} 2>/dev/null |
       grep -qF " $width_dir/libqzsetup.dll.a " && echo yes || echo no)"
  check "$processor: the DLL beside it is $width_dir/QZSETUP.dll" same \
    "$(cmp -s "$width_dir/QZSETUP.dll" "$build/QZSETUP.dll" && echo same || echo "not the same")"
  check "$processor: the program answers under Wine" \
    "$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: yes (reason 0)\nstatus=0')" \
    "$(output=$(wine "$program" QzNoSuchClass "$(win_path "$scratch/marked.cfg")" Migrated | tr -d '\r')
       printf '%s\nstatus=%s' "$output" "$?")"
done <<EOF
i686 pei-i386 $kit
x86_64 pei-x86-64 $kit/x64
EOF

finish cmake_package_test
