#!/usr/bin/env bash
# The kit's CMake package as a CMake user meets it, in the unpacked archive, for each machine
# (i686, x86_64) with two kinds of toolchain: examples/cmake built where it lies by this tree's
# MinGW-w64 toolchain files, and cmake_msvc/ (a program without C runtime, as no Windows SDK is at
# hand) by clang-cl and lld-link with -Dqzsetup_DIR, as a project of its own finds the kit. Each
# build must link the import library of its toolchain and width (libqzsetup.dll.a, qzsetup.lib),
# copy the DLL of its width beside the program ($<TARGET_RUNTIME_DLLS>), and the program must
# answer under Wine. The version file must hold the build's version and accept a find_package that
# asks for the kit's MAJOR.MINOR, and no other minor version.
#
# Usage: cmake_package_test.sh SOURCE_DIR BIN_DIR X64_BIN_DIR KIT_VERSION PROJECT_VERSION CLANG_CL
#                              LLD_LINK LLVM_DLLTOOL
set -uo pipefail
source_dir=$1
bin=$2
bin64=$3
kit_version=$4
project_version=$5
clang_cl=$6
lld_link=$7
llvm_dlltool=$8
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

# configure_and_build KIND PROCESSOR BUILD_DIR: sets program to what the kind's project builds, and
# implib to the import library its toolchain takes.
configure_and_build() {
  local kind=$1 processor=$2 build=$3 args
  if [[ $kind == mingw ]]; then
    args=(-S "$kit/examples/cmake" "-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/mingw-$processor.cmake")
    program=$build/linked_call.exe implib=libqzsetup.dll.a
  else
    local machine=i386
    [[ $processor == x86_64 ]] && machine=i386:x86-64
    msvc_kernel32_lib "$llvm_dlltool" "$machine" "$scratch/kernel32-$processor.lib"
    cat > "$scratch/clang-cl-$processor.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER $clang_cl)
set(CMAKE_C_COMPILER_TARGET $processor-pc-windows-msvc)
set(CMAKE_LINKER $lld_link)
find_program(CMAKE_MT NAMES llvm-mt llvm-mt-14)
# No SDK libraries to link a test program with: CMake checks the compiler with a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
EOF
    args=(-S tests/artefacts/cmake_msvc "-DCMAKE_TOOLCHAIN_FILE=$scratch/clang-cl-$processor.cmake"
          -DCMAKE_BUILD_TYPE=Release "-Dqzsetup_DIR=$kit" "-DKERNEL32_LIB=$scratch/kernel32-$processor.lib")
    program=$build/msvc_linked_call.exe implib=qzsetup.lib
  fi
  local output
  if ! output=$(cmake "${args[@]}" -B "$build" 2>&1 && cmake --build "$build" 2>&1); then
    echo "$output"
  fi
}

printf 'settings\0M i g r a t e d\0' > "$scratch/marked.cfg"
marked=$(win_path "$scratch/marked.cfg")
no_command="code 1: answer $(header_code SETUP_RESULT_NO_COMMAND), command $(header_code SETUP_RESULT_NO_COMMAND), reason $(header_code SETUP_ERROR_NO_COMMAND)"
# KIND PROCESSOR FORMAT THE_KIT'S_FOLDER_OF_ITS_WIDTH
while read -r kind processor format width_dir; do
  row="$kind, $processor"
  build="$scratch/build-$kind-$processor"
  configure_and_build "$kind" "$processor" "$build"
  check "$row: the project builds a $format program" "$format" "$(pe_format "$program")"
  # The link line (link.txt, and any response file that holds its libraries) names the import
  # library of the toolchain and width.
  check "$row: it links $width_dir/$implib" yes \
    "$(grep -qsF " $width_dir/$implib " "$build"/CMakeFiles/*.dir/{link.txt,*.rsp} && echo yes || echo no)"
  check "$row: the DLL beside it is $width_dir/QZSETUP.dll" same \
    "$(cmp -s "$width_dir/QZSETUP.dll" "$build/QZSETUP.dll" && echo same || echo "not the same")"
  if [[ $kind == mingw ]]; then
    expected=$(printf 'window of class QzNoSuchClass: none\nthe file holds Migrated: yes (reason 0)\nstatus=0')
    run=("$program" QzNoSuchClass "$marked" Migrated)
  else
    expected=$(printf '%s\ncode 1000: answer 1, reason 0\nstatus=0' "$no_command")
    run=("$program" "$marked")
  fi
  check "$row: the program answers under Wine" "$expected" \
    "$(output=$(wine "${run[@]}" | tr -d '\r'); printf '%s\nstatus=%s' "$output" "$?")"
done <<EOF
mingw i686 pei-i386 $kit
mingw x86_64 pei-x86-64 $kit/x64
msvc i686 pei-i386 $kit
msvc x86_64 pei-x86-64 $kit/x64
EOF

finish cmake_package_test
