#!/usr/bin/env bash
# `make bench`: the throughput of command 1000 under Wine, through both DLLs (the 32-bit one and the
# x64 twin, each called by a bench program of its own bitness), on files of a few hundred MB. Beside
# each figure, in the same run and the same rounds: the rate at which ReadFile alone delivers the
# file a chunk at a time (the ceiling, to which every ratio is taken) and the fastest plain shift-or
# we have in that loop (bench/floor_shift_or.h: the floor no kernel should fall below). The shipped
# DLL takes the fastest search kernel the processor allows; a column per kernel comes from builds of
# the DLL capped at it when compiled (bench-*/QZSETUP.dll, never shipped). The files are made in a
# temporary folder, read once to warm the page cache, and removed afterwards; every text is absent,
# so each search reads its whole file. Beside each ratio the main table prints it re-based to one
# read (rebase_read, below), which a run's own read rate does not move.
#
# Then the hunt for the slowest input: for each width, a host program (bench/hunt.cpp, built in the
# host tree for x64 and in the i686 tree for 32 bits) searches the families of bench/workloads.h at
# every spread length with every kernel, in memory, for BENCH_HUNT_SECONDS; the slowest inputs it
# found for each kernel, and the slowest of each family for the fastest kernel, are made as files
# and measured through the DLLs, as the table's rows are. The tables are printed and written to the
# build folder's bench/results.md.
#   BENCH_MB            size of each file in MB (default 256)
#   BENCH_REPEATS       rounds, of which the best counts (default 3)
#   BENCH_KERNEL        one kernel (portable, sse2, avx2): only its column, without the shipped
#                       DLL's, and only its hunt
#   BENCH_HUNT_SECONDS  how long each width's hunt searches (default 60; both widths at once)
#   BENCH_FINALISTS     the slowest inputs of each kernel and width measured under Wine (default 2)
#   BENCH_HUNT_SEED     the seed of the hunt's choices (default 1)
# and the small files' section, last (bench/small_files.sh), with BENCH_SMALL and BENCH_SMALL_SIZES.
set -euo pipefail
. "$(dirname "$0")/../scripts/common.sh"
. scripts/trees.sh
. bench/common.sh
size="${BENCH_MB:-256}"
rounds="${BENCH_REPEATS:-3}"
hunt_seconds="${BENCH_HUNT_SECONDS:-60}"
finalists="${BENCH_FINALISTS:-2}"
hunt_seed="${BENCH_HUNT_SEED:-1}"
# The hunt looks at each input in memory, a few MB being enough to rank them.
hunt_mb=4
# The read beside which the main table re-bases each ratio, in MB/s: the middle of the ReadFile
# rates the ratio targets were set against, so that runs whose reads differ compare.
rebase_read=12000

# The kernels, slowest first, by their names in platform/win32.h, and their levels.
kernel_lines=$(search_kernels) || exit 2
mapfile -t levels < <(cut -d' ' -f1 <<<"$kernel_lines")
declare -A level_of
while read -r name number; do level_of[$name]=$number; done <<<"$kernel_lines"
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
  cmake --build "$build/$tree" -j "$jobs" --target qzsetup search_bench "${kernels[@]/#/qzsetup_bench_}" \
    >/dev/null
done
# The host trees of the hunt, by the Windows tree whose DLLs they stand for, and their BITS for
# make microbench.
declare -A hunt_tree=([win]=i686 [win64]=host) hunt_bits=([win]=32 [win64]=64)
for tree in "${trees[@]}"; do build_host_program "${hunt_tree[$tree]}" hunt; done
build_host_program host make_workload
make_workload=$build/host/bench/make_workload
mkdir -p "$build/bench"
wine_ready

folder=$(mktemp -d /tmp/qzsetup-bench.XXXXXX)
trap 'rm -rf "$folder"' EXIT
results="$build/bench/results.md"

# The DLLs one tree's bench program measures, in the table's order; with kernels, the kernels' alone.
dlls_of() {
  local tree=$1 kernel
  [[ $shipped == yes && ${2:-} != kernels ]] && echo "Z:$build/$tree/bin/QZSETUP.dll"
  for kernel in "${kernels[@]}"; do echo "Z:$build/$tree/bin/bench-$kernel/QZSETUP.dll"; done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# alone RATE CEILING: the search's own rate in MB/s, the bytes over the time beyond the read alone,
# which a faster or slower read leaves as it is; a dash where the noise put the rate at the ceiling.
alone() { awk -v a="$1" -v b="$2" 'BEGIN { if (a < b) printf "%.0f", 1 / (1 / a - 1 / b); else printf "-" }'; }
# rebased RATE CEILING: the ratio the same search would give beside a read of rebase_read, from
# its own rate S = C r / (1 - r) (alone, above) as S / (S + rebase_read); a dash where alone has one.
rebased() {
  local search
  search=$(alone "$1" "$2")
  [[ $search == - ]] && { printf -- -; return; }
  awk -v s="$search" -v c="$rebase_read" 'BEGIN { printf "%.2f", s / (s + c) }'
}
# starred RATIO FLOOR: the ratio, marked where it lies below the floor's.
starred() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%s%s", a, (a < b ? "*" : "") }'; }

# rate_cells [rebased]: after measure, the floor's ratio and each DLL's, marked below the floor,
# added to cells; with rebased, each followed by its re-based ratio.
rate_cells() {
  local floor_ratio rate
  floor_ratio=$(ratio "${figures[1]}" "${figures[0]}")
  cells+=("$floor_ratio")
  if [[ ${1:-} == rebased ]]; then cells+=("$(rebased "${figures[1]}" "${figures[0]}")"); fi
  for rate in "${figures[@]:3}"; do
    cells+=("$(starred "$(ratio "$rate" "${figures[0]}")" "$floor_ratio")")
    if [[ ${1:-} == rebased ]]; then cells+=("$(rebased "$rate" "${figures[0]}")"); fi
  done
}

# measure TREE FILE TEXT DLL...: the tree's bench program over the file, into figures: the ceiling
# and the floor in MB/s, the answer, and each DLL's rate. An answer other than 0 ends the run: every
# text is absent.
measure() {
  local tree=$1 file=$2 text=$3
  read -r -a figures < <(wine "$build/$tree/bin/search_bench.exe" "Z:$file" "$text" "$rounds" "${@:4}" | tr -d '\r')
  if [[ "${figures[2]:-}" != 0 ]]; then
    echo "the text \"$text\" was found in $file, or the bench program failed; it should be absent" >&2
    exit 1
  fi
}

# Each ratio is followed by its re-based one, headed by the read it is re-based to.
rebase_column="@$((rebase_read / 1000)) GB/s"
columns=(workload "text (spread length)" DLL "ReadFile MB/s" shift-or "$rebase_column")
[[ $shipped == yes ]] && columns+=(QZSETUP "$rebase_column")
for kernel in "${kernels[@]}"; do columns+=("$kernel" "$rebase_column"); done
# Markdown rows, padded: the first columns (left of them) flush left, the figures flush right.
widths=(11 38 4 13) left=3
row() {
  local line="|" i width
  for ((i = 0; i < $#; i++)); do
    width=${widths[i]:-8}
    local cell=${*:i+1:1}
    if ((i < left)); then line+=$(printf ' %-*s |' "$width" "$cell"); else line+=$(printf ' %*s |' "$width" "$cell"); fi
  done
  echo "$line"
}
rule() {
  local line="|" i width
  for ((i = 0; i < ${#columns[@]}; i++)); do
    width=${widths[i]:-8}
    line+=$(printf -- '-%.0s' $(seq "$((width + 1))"))
    ((i < left)) && line+="-|" || line+=":|"
  done
  echo "$line"
}

# The small files' section: alone when BENCH_SMALL=only, else last.
. bench/small_files.sh
if [[ $small == only ]]; then
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo "no git")
  [[ -n $(git status --porcelain --untracked-files=no 2>/dev/null) ]] && commit+=" with changes"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit" | tee "$results"
  small_files_run -a "$results"
  echo
  echo "written to $results"
  exit 0
fi

# The hunt first, both widths at once, before anything runs under Wine: each looks at hundreds of
# inputs in memory and names the slowest few of each kernel.
echo "hunting for the slowest inputs, ${hunt_seconds} s a width..."
declare -A hunting
hunt_levels=()
for kernel in "${kernels[@]}"; do hunt_levels+=("${level_of[$kernel]}"); done
for tree in "${trees[@]}"; do
  "$build/${hunt_tree[$tree]}/bench/hunt" "$hunt_seconds" "$hunt_mb" "$finalists" "$hunt_seed" "${hunt_levels[@]}" \
    >"$folder/hunt-$tree.txt" &
  hunting[$tree]=$!
done
for tree in "${trees[@]}"; do
  wait "${hunting[$tree]}" || { echo "the hunt for the ${arch[$tree]} DLL failed" >&2; exit 1; }
done

flags=$(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -xE 'sse2|xsave|avx|avx2' | paste -sd ' ' -)
{
  echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //') ($flags), $(wine --version)"
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo "no git")
  [[ -n $(git status --porcelain --untracked-files=no 2>/dev/null) ]] && commit+=" with changes"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
  echo "files of ${size} MB; best of ${rounds} rounds; ReadFile in MB/s (10^6 bytes/s), the rest as ratios to it"
  echo "kernel columns: builds capped at that kernel; * marks a ratio below the shift-or floor of its row"
  echo "$rebase_column: the ratio to its left re-based to a read of $rebase_read MB/s: the search alone"
  echo "S = C r / (1 - r) (C the row's ReadFile rate, r the ratio), as S / (S + $rebase_read), so that runs whose"
  echo "reads differ compare"
  echo
  row "${columns[@]}"
  rule
} | tee "$results"

# The rows: a workload (a kind of bench/workloads.h) and an absent text. The text file holds
# each length the filters treat apart (1, 3, 9 and 41 bytes spread); the files of two or three byte
# values hold a 57- or 61-byte text that agrees with them almost everywhere; the near-copies of the
# random text, one letter changed in each, agree with it up to a new place each time.
random_text=abbabaabbbababbaababbbaabababba
workloads=(
  "text|Q"
  "text|OK"
  "text|Ready"
  "text|Installation finished"
  "utf16|Installation finished"
  "periodic|aaaaaaaaaaaaaaabaaaaaaaaaaaaaaa"
  "period4|abaaababababababababababababa"
  "random3|$random_text"
  "near-copies|$random_text"
  "runs|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
  "slipped|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
)
# A kind's file serves the rows of that kind that follow it; a family of the hunt makes its data
# over the row's text, which make_workload prints (made_over), so its file serves only that text.
made="" made_over=""
for workload in "${workloads[@]}"; do
  kind=${workload%%|*}
  text=${workload#*|}
  file="$folder/$kind.bin"
  if [[ $made != "$kind" || ( -n $made_over && $made_over != "$text" ) ]]; then
    [[ -n $made ]] && rm -f "$folder/$made.bin"
    made_over=$("$make_workload" "$kind" "$size" "$file" "$((2 * ${#text} - 1))" 0 "$text")
    cat "$file" >/dev/null
    made=$kind
  fi
  shown="$text ($((2 * ${#text} - 1)))"
  for tree in "${trees[@]}"; do
    mapfile -t dlls < <(dlls_of "$tree")
    measure "$tree" "$file" "$text" "${dlls[@]}"
    cells=("$kind" "$shown" "${arch[$tree]}" "${figures[0]}")
    rate_cells rebased
    row "${cells[@]}" | tee -a "$results"
  done
done
rm -f "$folder/$made.bin"

# measure_input TREE FAMILY LENGTH SEED: the input made as a file and searched by every kernel's
# DLL, into figures as measure leaves them; each input of a tree is made and measured once.
declare -A measured
measure_input() {
  local key="$*" file="$folder/hunt.bin" text
  if [[ -z ${measured[$key]:-} ]]; then
    text=$("$make_workload" "$2" "$size" "$file" "$3" "$4")
    cat "$file" >/dev/null
    mapfile -t dlls < <(dlls_of "$1" kernels)
    measure "$1" "$file" "$text" "${dlls[@]}"
    rm -f "$file"
    measured[$key]="${figures[*]}"
  fi
  read -r -a figures <<<"${measured[$key]}"
}

# The hunt's finalists of each width: the slowest ratio of each kernel among them, with its floor
# and how to make it again.
declare -A worst worst_floor worst_input worst_alone
for tree in "${trees[@]}"; do
  mapfile -t inputs < <(awk '$1 == "slowest" { print $3, $4, $5 }' "$folder/hunt-$tree.txt" | sort -u)
  for input in "${inputs[@]}"; do
    read -r family length seed <<<"$input"
    measure_input "$tree" "$family" "$length" "$seed"
    for ((k = 0; k < ${#kernels[@]}; k++)); do
      key="${kernels[k]} $tree"
      got=$(ratio "${figures[k + 3]}" "${figures[0]}")
      if [[ -z ${worst[$key]:-} ]] || awk -v a="$got" -v b="${worst[$key]}" 'BEGIN { exit !(a < b) }'; then
        worst[$key]=$got
        worst_floor[$key]=$(ratio "${figures[1]}" "${figures[0]}")
        worst_alone[$key]=$(alone "${figures[k + 3]}" "${figures[0]}")
        worst_input[$key]="$family $length $seed ${figures[0]}"
      fi
    done
  done
done
columns=(kernel DLL family "spread length" seed "ReadFile MB/s" shift-or ratio "search alone MB/s")
widths=(8 4 16 13 4 13 8 8 17)
{
  echo
  echo "the hunt: for each kernel and DLL, the slowest input under Wine among those the hunt found slowest in"
  echo "memory ($finalists a kernel and width, ${hunt_seconds} s a width, hunt seed $hunt_seed), measured as the rows"
  echo "above; * marks a ratio below the shift-or floor; the search alone is the search's own rate, the bytes over"
  echo "the time beyond the read, which a faster read leaves as it is where the ratio falls"
  echo
  row "${columns[@]}"
  rule
  for kernel in "${kernels[@]}"; do
    for tree in "${trees[@]}"; do
      key="$kernel $tree"
      read -r family length seed ceiling <<<"${worst_input[$key]}"
      row "$kernel" "${arch[$tree]}" "$family" "$length" "$seed" "$ceiling" "${worst_floor[$key]}" \
        "$(starred "${worst[$key]}" "${worst_floor[$key]}")" "${worst_alone[$key]}"
    done
  done
  echo
  echo "each made again, in memory (the microbench) and as the file measured here:"
  for kernel in "${kernels[@]}"; do
    for tree in "${trees[@]}"; do
      read -r family length seed ceiling <<<"${worst_input["$kernel $tree"]}"
      echo "  make microbench KERNEL=$kernel WORKLOAD=$family LENGTH=$length SEED=$seed BITS=${hunt_bits[$tree]}"
    done
  done
  echo "  $make_workload FAMILY $size FILE LENGTH SEED   (prints the text to search for)"
} | tee -a "$results"

# The slowest input the hunt found of each family, for the fastest kernel hunted, searched by
# every kernel's DLL.
columns=(family DLL "spread length" seed "ReadFile MB/s" shift-or "${kernels[@]}")
widths=(16 4 13 4 13 8) left=2
{
  echo
  echo "each family's slowest input for ${kernels[-1]} in the hunt, measured as the rows above"
  echo
  row "${columns[@]}"
  rule
} | tee -a "$results"
for family in $(awk '$1 == "family" { print $2 }' "$folder/hunt-${trees[0]}.txt"); do
  for tree in "${trees[@]}"; do
    read -r length seed < <(awk -v f="$family" '$1 == "family" && $2 == f { print $3, $4 }' "$folder/hunt-$tree.txt")
    measure_input "$tree" "$family" "$length" "$seed"
    cells=("$family" "${arch[$tree]}" "$length" "$seed" "${figures[0]}")
    rate_cells
    row "${cells[@]}" | tee -a "$results"
  done
done
[[ $small == no ]] || small_files_run -a "$results"
wineserver -k 2>/dev/null || true
echo
echo "written to $results"
