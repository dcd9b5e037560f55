#!/usr/bin/env bash
# Two clean builds of the DLL, its import libraries, qzcall.exe and the MSI custom actions DLL,
# from folders of different names and depths, must give the same bytes, with the gate phrase of the
# tree that runs the check and for the processor of its toolchain file.
# Usage: reproducible_build.sh SOURCE_DIR GATE_PHRASE TOOLCHAIN_FILE
set -euo pipefail
source_dir=$1
gate=$2
toolchain=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tree in one "second/tree"; do
  cmake -S "$source_dir" -B "$work/$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "-DQZSETUP_GATE_PHRASE=$gate" >/dev/null
  cmake --build "$work/$tree" --target qzsetup qzsetup_implib qzcall qzsetupca -j 4 >/dev/null
done
status=0
for file in QZSETUP.dll libqzsetup.dll.a qzsetup.lib qzcall.exe qzsetupca.dll; do
  if cmp -s "$work/one/bin/$file" "$work/second/tree/bin/$file"; then
    echo "ok   $(basename "$toolchain" .cmake) $file is byte-identical: $(sha256sum < "$work/one/bin/$file" | cut -c1-16)"
  else
    echo "FAIL $(basename "$toolchain" .cmake) $file differs between the two builds"
    status=1
  fi
done
exit $status
