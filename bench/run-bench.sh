#!/usr/bin/env bash
# `make bench`: the throughput of command 1000 (QZSETUP.dll under Wine) on files of a few hundred MB,
# beside the rate at which ReadFile alone delivers the same file a chunk at a time (the ceiling),
# GNU grep -F with the same spread text, and the literal byte-by-byte search of each piece. The files
# are made in a temporary folder, read once to warm the page cache, and removed afterwards. Every
# text is absent, so each search reads its whole file.
# Beside the shipped DLL, which takes the fastest search kernel the processor allows, a column per
# kernel: builds of the DLL capped at that kernel when compiled (bench-*/QZSETUP.dll), never shipped.
# BENCH_MB sets the size of each file (default 256), BENCH_REPEATS the runs of which the best counts.
set -euo pipefail
. "$(dirname "$0")/../scripts/common.sh"
size="${BENCH_MB:-256}"
repeats="${BENCH_REPEATS:-3}"

cmake --no-warn-unused-cli -S . -B "$build/win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake "${build_settings[@]}" \
  >/dev/null
kernels=(portable sse2)
capped=()
for kernel in "${kernels[@]}"; do capped+=("Z:$build/win/bin/bench-$kernel/QZSETUP.dll"); done
cmake --build "$build/win" -j "$(nproc)" --target qzsetup search_bench \
  "${kernels[@]/#/qzsetup_bench_}" >/dev/null
mkdir -p "$build/bench"
g++ -O2 -std=c++17 -o "$build/bench/make_workload" bench/make_workload.cpp
wine_ready

folder=$(mktemp -d /tmp/qzsetup-bench.XXXXXX)
trap 'rm -rf "$folder"' EXIT

spread() { sed 's/./& /g; s/ $//' <<<"$1"; }

# The best rate of grep -F over the file, in MB/s.
grep_rate() {
  local file=$1 pattern=$2 best=""
  for ((r = 0; r < repeats; r++)); do
    local start end
    start=$(date +%s%N)
    LC_ALL=C grep -F -q -- "$pattern" "$file" && { echo "grep found the text" >&2; exit 1; }
    end=$(date +%s%N)
    local ns=$((end - start))
    [[ -z "$best" || $ns -lt $best ]] && best=$ns
  done
  echo $(( $(stat -c %s "$file") * 1000 / best ))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(wine --version)"
echo "files of ${size} MB; best of ${repeats} runs (the literal search: one run); MB/s = 10^6 bytes/s"
echo
row() { printf '| %-9s | %-36s | %8s | %8s | %5s | %8s | %5s | %8s | %5s | %8s | %5s | %8s | %5s |\n' "$@"; }
row workload "text (spread length)" ReadFile QZSETUP ratio portable ratio sse2 ratio "grep -F" ratio literal ratio
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' ----------- -------------------------------------- ---------- \
  ---------- ------- ---------- ------- ---------- ------- ---------- ------- ---------- -------

workloads=(
  "text|Installation finished"
  "utf16|Installation finished"
  "periodic|aaaaaaaaaaaaaaabaaaaaaaaaaaaaaa"
  "period4|abaaabababababababababababababa"
  "random3|abbabaabbbababbaababbbaabababba"
  "runs|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
)
for workload in "${workloads[@]}"; do
  kind=${workload%%|*}
  text=${workload#*|}
  file="$folder/$kind.bin"
  "$build/bench/make_workload" "$kind" "$size" "$file"
  cat "$file" >/dev/null
  read -r ceiling dll literal answer portable sse2 < <(wine "$build/win/bin/search_bench.exe" \
    "Z:$build/win/bin/QZSETUP.dll" "Z:$file" "$text" "$repeats" \
    "${capped[@]}" | tr -d '\r')
  if [[ "$answer" != 0 ]]; then
    echo "command 1000 answered $answer on $kind; the text should be absent" >&2
    exit 1
  fi
  pattern=$(spread "$text")
  grep=$(grep_rate "$file" "$pattern")
  shown="$text (${#pattern})"
  row "$kind" "$shown" "$ceiling" "$dll" "$(ratio "$dll" "$ceiling")" "$portable" "$(ratio "$portable" "$ceiling")" \
    "$sse2" "$(ratio "$sse2" "$ceiling")" "$grep" "$(ratio "$grep" "$ceiling")" "$literal" "$(ratio "$literal" "$ceiling")"
  rm -f "$file"
done
wineserver -k 2>/dev/null || true
