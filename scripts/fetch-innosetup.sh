#!/usr/bin/env bash
# Fetches Inno Setup's compiler, ISCC.exe, as the npm package innosetup 6.4.1 bundles it, into
# DEST_DIR (default: innosetup/ in the build folder) and prints the path of ISCC.exe. Only the
# package's tarball is fetched, with curl, and it must match the registry's sha512 integrity for
# that version, so npm itself is not needed. A copy already there that matches is reused.
#
# Usage: scripts/fetch-innosetup.sh [DEST_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
version=6.4.1
integrity=sha512-Bh/dNlyyFsFKBGoTf19n1msPnm4Njfb0CWVirw2CV1MSJXYy0ajRI+xjo/Yr9DtZFLLafhnwm1ZsxTu309F8lQ==
url=https://registry.npmjs.org/innosetup/-/innosetup-$version.tgz
dest=$(realpath -m "${1:-$build/innosetup}")
tarball=$dest/innosetup-$version.tgz
unpacked=$dest/innosetup-$version

# The integrity in npm's form: the algorithm, a dash, the digest in base64.
integrity_of() {
  python3 -c 'import base64, hashlib, sys
digest = hashlib.sha512(open(sys.argv[1], "rb").read()).digest()
print("sha512-" + base64.b64encode(digest).decode())' "$1"
}

matches() {
  [[ -f $1 && "$(integrity_of "$1")" == "$integrity" ]]
}

mkdir -p "$dest"
# Tests that run at once each ask for the compiler: one fetches and unpacks it while the others wait
# (with a generous bound), then find it there. Without the lock two downloads write one file.
exec 9>"$dest/.lock"
if ! flock -w 600 9; then
  echo "fetch-innosetup: another fetch into $dest held its lock for 600 s" >&2
  exit 1
fi
if ! matches "$tarball"; then
  curl -fsSL --retry 3 -o "$tarball.part" "$url"
  if ! matches "$tarball.part"; then
    rm -f "$tarball.part"
    echo "fetch-innosetup: $url does not match its pinned sha512 integrity" >&2
    exit 1
  fi
  mv "$tarball.part" "$tarball"
  rm -rf "$unpacked"
fi
if [[ ! -f $unpacked/package/bin/ISCC.exe ]]; then
  rm -rf "$unpacked.part"
  mkdir -p "$unpacked.part"
  tar -xzf "$tarball" -C "$unpacked.part" package/bin
  rm -rf "$unpacked"
  mv "$unpacked.part" "$unpacked"
fi
echo "$unpacked/package/bin/ISCC.exe"
