#!/usr/bin/env bash
# `make bench`: the throughput of command 1000 under Wine, through both DLLs (the 32-bit one and the
# x64 twin, each called by a bench program of its own bitness), on files of a few hundred MB. Beside
# each figure, in the same run and the same rounds: the rate at which ReadFile alone delivers the
# file a chunk at a time (the ceiling, to which every ratio is taken) and a plain byte-wise shift-or
# in that loop (the floor no kernel should fall below). The shipped DLL takes the fastest search
# kernel the processor allows; a column per kernel comes from builds of the DLL capped at it when
# compiled (bench-*/QZSETUP.dll, never shipped). The files are made in a temporary folder, read once
# to warm the page cache, and removed afterwards; every text is absent, so each search reads its
# whole file. The table is printed and written to the build folder's bench/results.md.
#   BENCH_MB       size of each file in MB (default 256)
#   BENCH_REPEATS  rounds, of which the best counts (default 3)
#   BENCH_KERNEL   one kernel (portable, sse2, avx2): only its column, without the shipped DLL's
set -euo pipefail
. "$(dirname "$0")/../scripts/common.sh"
. scripts/trees.sh
size="${BENCH_MB:-256}"
rounds="${BENCH_REPEATS:-3}"

# The kernels, slowest first, by their names in platform/win32.h (SEARCH_LEVEL_SSE2 is sse2).
level_lines=$(bash scripts/header_value.sh platform/win32.h 'SEARCH_LEVEL_*') || exit 2
mapfile -t levels < <(sed 's/^SEARCH_LEVEL_//; s/ .*//' <<<"$level_lines" | grep -vx COUNT | tr 'A-Z' 'a-z')
kernels=("${levels[@]}")
shipped=yes
if [[ -n "${BENCH_KERNEL:-}" ]]; then
  if ! printf '%s\n' "${levels[@]}" | grep -qx -- "$BENCH_KERNEL"; then
    echo "BENCH_KERNEL=$BENCH_KERNEL: not a kernel; the kernels are ${levels[*]}" >&2
    exit 2
  fi
  kernels=("$BENCH_KERNEL")
  shipped=no
fi

# The two Windows trees, configured as make test configures them, by the name of the processor
# their DLL is for.
trees=(win win64)
declare -A arch=([win]=i686 [win64]=x64)
for tree in "${trees[@]}"; do
  configure_tree "$tree"
  cmake --build "$build/$tree" -j "$(nproc)" --target qzsetup search_bench "${kernels[@]/#/qzsetup_bench_}" \
    >/dev/null
done
mkdir -p "$build/bench"
g++ -O2 -std=c++17 -o "$build/bench/make_workload" bench/make_workload.cpp
wine_ready

folder=$(mktemp -d /tmp/qzsetup-bench.XXXXXX)
trap 'rm -rf "$folder"' EXIT
results="$build/bench/results.md"

# The DLLs one tree's bench program measures, in the table's order.
dlls_of() {
  local tree=$1 kernel
  [[ $shipped == yes ]] && echo "Z:$build/$tree/bin/QZSETUP.dll"
  for kernel in "${kernels[@]}"; do echo "Z:$build/$tree/bin/bench-$kernel/QZSETUP.dll"; done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

columns=(workload "text (spread length)" DLL "ReadFile MB/s" shift-or)
[[ $shipped == yes ]] && columns+=(QZSETUP)
columns+=("${kernels[@]}")
# Markdown rows, padded: the first three columns flush left, the figures flush right.
widths=(8 38 4 13)
row() {
  local line="|" i width
  for ((i = 0; i < $#; i++)); do
    width=${widths[i]:-8}
    local cell=${*:i+1:1}
    if ((i < 3)); then line+=$(printf ' %-*s |' "$width" "$cell"); else line+=$(printf ' %*s |' "$width" "$cell"); fi
  done
  echo "$line"
}
rule() {
  local line="|" i width
  for ((i = 0; i < ${#columns[@]}; i++)); do
    width=${widths[i]:-8}
    line+=$(printf -- '-%.0s' $(seq "$((width + 1))"))
    ((i < 3)) && line+="-|" || line+=":|"
  done
  echo "$line"
}

flags=$(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -xE 'sse2|xsave|avx|avx2' | paste -sd ' ' -)
{
  echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //') ($flags), $(wine --version)"
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo "no git")
  [[ -n $(git status --porcelain --untracked-files=no 2>/dev/null) ]] && commit+=" with changes"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
  echo "files of ${size} MB; best of ${rounds} rounds; ReadFile in MB/s (10^6 bytes/s), the rest as ratios to it"
  echo "kernel columns: builds capped at that kernel; * marks a ratio below the shift-or floor of its row"
  echo
  row "${columns[@]}"
  rule
} | tee "$results"

# The rows: a workload (a file kind of make_workload.cpp) and an absent text. The text file holds
# each length the filters treat apart (1, 3, 9 and 41 bytes spread); the files of two or three byte
# values hold a 57- or 61-byte text that agrees with them almost everywhere.
workloads=(
  "text|Q"
  "text|OK"
  "text|Ready"
  "text|Installation finished"
  "utf16|Installation finished"
  "periodic|aaaaaaaaaaaaaaabaaaaaaaaaaaaaaa"
  "period4|abaaababababababababababababa"
  "random3|abbabaabbbababbaababbbaabababba"
  "runs|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
  "slipped|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
)
made=""
for workload in "${workloads[@]}"; do
  kind=${workload%%|*}
  text=${workload#*|}
  file="$folder/$kind.bin"
  if [[ $made != "$kind" ]]; then
    [[ -n $made ]] && rm -f "$folder/$made.bin"
    "$build/bench/make_workload" "$kind" "$size" "$file"
    cat "$file" >/dev/null
    made=$kind
  fi
  shown="$text ($((2 * ${#text} - 1)))"
  for tree in "${trees[@]}"; do
    mapfile -t dlls < <(dlls_of "$tree")
    read -r -a figures < <(wine "$build/$tree/bin/search_bench.exe" "Z:$file" "$text" "$rounds" "${dlls[@]}" |
                           tr -d '\r')
    ceiling=${figures[0]} floor=${figures[1]} answer=${figures[2]}
    if [[ "$answer" != 0 ]]; then
      echo "the text was found in $kind; it should be absent" >&2
      exit 1
    fi
    floor_ratio=$(ratio "$floor" "$ceiling")
    cells=("$kind" "$shown" "${arch[$tree]}" "$ceiling" "$floor_ratio")
    for rate in "${figures[@]:3}"; do
      cell=$(ratio "$rate" "$ceiling")
      awk -v a="$cell" -v b="$floor_ratio" 'BEGIN { exit !(a < b) }' && cell="$cell*"
      cells+=("$cell")
    done
    row "${cells[@]}" | tee -a "$results"
  done
done
wineserver -k 2>/dev/null || true
echo
echo "written to $results"
