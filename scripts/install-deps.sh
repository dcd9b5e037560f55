#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those missing; with `kit`, only
# those the kit's build and its demonstration need. Runs as root or through sudo. Wine's 32-bit part
# needs the i386 architecture; its 64-bit part (wine64) runs the x64 twin and, through WoW64, the
# 32-bit programs in the same prefix. LLVM's llvm-dlltool makes the import library for MSVC's
# linker (the kit's too); clang-cl and lld-link link a test program against it. Debian 12 ships
# msitools' wixl, which builds the MSI example, as a package of its own; msitools has msiinfo,
# which reads it back.
set -euo pipefail

packages=(
  cmake make g++ libgtest-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth
  osslsigncode openssl
  python3 python3-pefile
  nsis zip unzip curl locales
  wixl msitools
  clang libclang-rt-14-dev valgrind
  llvm-14 lld-14 clang-tools-14
  gcc-multilib g++-multilib googletest qemu-user
)

# `kit`: only what make and make dist need (the kit built and shown answering under Wine).
kit_packages=(
  cmake make
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  llvm-14 wine wine32:i386 wine64 xvfb xauth zip
)
[[ ${1:-} == kit ]] && packages=("${kit_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
