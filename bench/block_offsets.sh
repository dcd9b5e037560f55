#!/usr/bin/env bash
# Where the search's block lands in each host the tests run, and what that costs its read. The
# library reads each chunk into the start of a block that GlobalAlloc takes from the process's heap,
# and on Linux's copy a read into a buffer that begins 1 to 31 bytes past a page boundary runs at
# about a quarter of the rate (docs/performance.md). This runs each host as tests/win builds it, in
# the test run's Wine prefix, with a DLL built from the same sources whose GlobalLock also says
# where the block begins (bench/block_probe.cpp, never shipped): the NSIS installers (x86-unicode,
# x86-ansi, amd64-unicode), Inno Setup's Setup and its uninstaller, the C examples and qzcall in
# both widths, and the bench program with the probe where make bench's DLLs are (paths of the same
# length: the loader keeps each DLL's name on the heap, so a longer name moves the block). Each
# host runs RUNS times; a line gives each run's offsets, call by call, a process's early calls
# first. Then ReadFile's rate into a buffer at offsets 0, 8, 16, 24 and 32 and at each offset seen
# (bench/read_offsets.cpp), both widths, on a file of BENCH_MB (default 256) in the page cache.
#   bash bench/block_offsets.sh [RUNS]     (default 3)
set -uo pipefail
. "$(dirname "$0")/../scripts/common.sh"
. scripts/trees.sh
. bench/common.sh
under_display bench/block_offsets.sh "$@"
runs=${1:-3}
size=${BENCH_MB:-256}
source_dir=$PWD
. tests/win/kit_checks.sh

# win's configure takes win64's binaries, so win64 first.
trees=(win64 win)
declare -A arch=([win]=i686 [win64]=x64)
for tree in "${trees[@]}"; do
  configure_tree "$tree" || exit 1
  { cmake --build "$build/$tree" -j "$jobs" &&
    cmake --build "$build/$tree" -j "$jobs" --target qzsetup_block_probe read_offsets search_bench; } >/dev/null ||
    exit 1
done
wine_ready
iscc=$(bash scripts/fetch-innosetup.sh "$build/win/innosetup") || exit 1
make_scratch
# The probe's lines come on Wine's debugstr channel; nothing else is printed.
export WINEDEBUG=-all,warn+debugstr
probe() { echo "$build/$1/bin/block-probe/QZSETUP.dll"; }
printf 'settings\0theme=dark\0' >"$scratch/app.cfg"
config=$(win_path "$scratch/app.cfg")
seen=()

# report HOST DLL LOG...: one line for the host, each run's offsets from its log, in call order,
# a run of calls at one offset as OFFSET xCALLS.
report() {
  local host=$1 dll=$2 line="" log got
  for log in "${@:3}"; do
    got=$(sed -n 's/.*qzsetup block 0x[0-9a-f]*, page offset \([0-9]*\).*/\1/p' "$log" | paste -sd' ' -)
    seen+=($got)
    got=$(awk '{
      for (i = 1; i <= NF; i = j) {
        for (j = i; j <= NF && $j == $i; j++);
        printf "%s%s%s", (i > 1 ? " " : ""), $i, (j - i > 1 ? " x" (j - i) : "")
      }
    }' <<<"$got")
    line+="${line:+ | }${got:-no search}"
  done
  printf '%-34s %-5s %s\n' "$host" "$dll" "$line"
}

echo "page offset of the block at each call, run by run (| between runs, $runs runs)"
echo

# NSIS: the example installer in each mode, run silently over an app.cfg, which it searches before
# and after it installs (two calls, the DLL loaded for each).
for mode in unicode ansi amd64; do
  tree=win flags=() name="NSIS x86-$mode installer"
  case $mode in
    ansi) flags=(-DANSI_INSTALLER) ;;
    amd64) tree=win64 flags=(-DAMD64_INSTALLER) name="NSIS amd64-unicode installer" ;;
  esac
  makensis -V1 "-DQZSETUP_INCLUDE=$build/$tree/bin/include/qzsetup.nsh" "-DQZSETUP_DLL=$(probe "$tree")" \
    -DAPP_WINDOW_CLASS=QzNoSuchClass -DAPP_WAIT_MS=100 \
    "-DQZSETUP_REPORT=$(win_path "$scratch/report-$mode.txt")" "-DOUTFILE=$scratch/setup-$mode.exe" \
    "${flags[@]}" examples/nsis/qzsetup_example.nsi >/dev/null || exit 1
  logs=()
  for ((run = 1; run <= runs; run++)); do
    mkdir -p "$scratch/nsis-$mode-$run"
    cp "$scratch/app.cfg" "$scratch/nsis-$mode-$run/"
    wine "$scratch/setup-$mode.exe" /S "/D=$(win_path "$scratch/nsis-$mode-$run")" 2>"$scratch/nsis-$mode-$run.log"
    logs+=("$scratch/nsis-$mode-$run.log")
  done
  report "$name" "${arch[$tree]}" "${logs[@]}"
done

# Inno Setup: Setup over an app.cfg (it searches before and after it installs), then the
# uninstaller it left (which asks only about the window: no search), which goes on in a copy of
# itself: it has ended when its log says how.
wine "$iscc" /Q "/O$(win_path "$scratch")" /Fsetup-inno \
  "/DQZSETUP_INCLUDE=$(win_path "$build/win/bin/include/qzsetup.iss")" "/DQZSETUP_DLL=$(win_path "$(probe win)")" \
  /DAPP_WINDOW_CLASS=QzNoSuchClass /DAPP_WAIT_MS=100 "$(win_path examples/inno/qzsetup_example.iss)" \
  >/dev/null 2>&1 || exit 1
setups=() uninstallers=()
for ((run = 1; run <= runs; run++)); do
  dir="$scratch/inno-$run"
  mkdir -p "$dir"
  cp "$scratch/app.cfg" "$dir/"
  wine "$scratch/setup-inno.exe" /VERYSILENT /SUPPRESSMSGBOXES "/DIR=$(win_path "$dir")" \
    "/LOG=$(win_path "$scratch/inno-$run.txt")" 2>"$scratch/inno-$run.log"
  setups+=("$scratch/inno-$run.log")
  wine "$dir/unins000.exe" /VERYSILENT /SUPPRESSMSGBOXES "/LOG=$(win_path "$scratch/uninstall-$run.txt")" \
    2>"$scratch/uninstall-$run.log"
  wait_for "$WAIT_BOUND" grep -qa 'qzsetup: outcome=' "$scratch/uninstall-$run.txt" 2>/dev/null
  wineserver -w
  uninstallers+=("$scratch/uninstall-$run.log")
done
report "Inno Setup, Setup" i686 "${setups[@]}"
report "Inno Setup, the uninstaller" i686 "${uninstallers[@]}"

# The C examples and qzcall, each beside the probe as QZSETUP.dll: one call a process.
for tree in win win64; do
  dir="$scratch/programs-$tree"
  mkdir -p "$dir"
  cp "$build/$tree/bin/linked_call.exe" "$build/$tree/bin/loaded_call.exe" "$build/$tree/bin/qzcall.exe" \
    "$(probe "$tree")" "$dir/"
  for program in linked_call loaded_call qzcall; do
    logs=()
    for ((run = 1; run <= runs; run++)); do
      if [[ $program == qzcall ]]; then
        wine "$dir/qzcall.exe" has-text "$config" Migrated >/dev/null 2>"$dir/$program-$run.log"
      else
        wine "$dir/$program.exe" QzNoSuchClass "$config" Migrated >/dev/null 2>"$dir/$program-$run.log"
      fi
      logs+=("$dir/$program-$run.log")
    done
    name="C example $program"
    [[ $program == qzcall ]] && name=qzcall
    report "$name" "${arch[$tree]}" "${logs[@]}"
  done
done

# The bench program as make bench runs a row: the shipped DLL and each kernel's, three rounds, on a
# file in a folder named as make bench names its own; here the probe in every place, at paths of
# the same length as those DLLs' (bin/ becomes prb/).
folder=$(mktemp -d /tmp/qzsetup-bench.XXXXXX)
trap 'release_window; rm -rf "$scratch" "$folder" "$build/win/prb" "$build/win64/prb"' EXIT
head -c 1000000 /dev/zero | tr '\0' 'a' >"$folder/text.bin"
kernels=$(search_kernels | cut -d' ' -f1)
bench_places() {
  local kernel
  echo "$build/$1/prb/QZSETUP.dll"
  for kernel in $kernels; do echo "$build/$1/prb/bench-$kernel/QZSETUP.dll"; done
}
for tree in win win64; do
  mapfile -t places < <(bench_places "$tree")
  for place in "${places[@]}"; do mkdir -p "$(dirname "$place")" && cp "$(probe "$tree")" "$place"; done
  logs=()
  for ((run = 1; run <= runs; run++)); do
    wine "$build/$tree/bin/search_bench.exe" "Z:$folder/text.bin" "Installation finished" 3 "${places[@]/#/Z:}" \
      >/dev/null 2>"$scratch/bench-$tree-$run.log"
    logs+=("$scratch/bench-$tree-$run.log")
  done
  report "bench program (search_bench)" "${arch[$tree]}" "${logs[@]}"
done

# The bench program again, its environment longer by 0 to 255 bytes (one more variable): where the
# environment alone puts the block, since its length moves the blocks taken after it. The probe's
# own WINEDEBUG is longer than -all by the difference printed, so a run with -all lands as the
# probe's with that much more padding.
echo
echo "the bench program, its environment 0 to 255 bytes longer (WINEDEBUG is $((${#WINEDEBUG} - 4)) longer than -all here):"
for tree in win win64; do
  mapfile -t places < <(bench_places "$tree")
  # shellcheck disable=SC2016
  seq 0 255 | xargs -P "$jobs" -I{} env PAD={} bash -c \
    'X=$(head -c "$PAD" /dev/zero | tr "\0" x) wine "$0" "Z:$1" "Installation finished" 1 "${@:2}" 2>&1 |
       sed -n "s/.*page offset \([0-9]*\).*/$PAD \1/p" | sort -u' \
    "$build/$tree/bin/search_bench.exe" "$folder/text.bin" "${places[@]/#/Z:}" | sort -n >"$scratch/sweep-$tree.txt"
  spread=$(cut -d' ' -f2 "$scratch/sweep-$tree.txt" | sort -nu | wc -l)
  landed=$(awk '$2 >= 1 && $2 <= 31 { printf "%s%s bytes: %s", (n++ ? ", " : ""), $1, $2 }' "$scratch/sweep-$tree.txt")
  echo "${arch[$tree]}: $spread offsets in 256 paddings; 1 to 31 bytes past a page at ${landed:-none}"
done

# The read's rate at each offset, both widths, on a file in the page cache.
offsets=$(printf '%s\n' 0 8 16 24 32 "${seen[@]}" | sort -nu | paste -sd' ' -)
head -c "${size}000000" /dev/zero >"$folder/read.bin"
cat "$folder/read.bin" >/dev/null
echo
echo "ReadFile into a buffer at each page offset, MB/s (10^6 bytes/s), files of $size MB, best of 3 rounds"
echo
for tree in win win64; do
  # shellcheck disable=SC2086
  rates=$(wine "$build/$tree/bin/read_offsets.exe" "Z:$folder/read.bin" 3 $offsets | tr -d '\r' |
    awk '{ printf "%s%s: %s", (NR > 1 ? ", " : ""), $1, $2 }')
  printf '%-5s %s\n' "${arch[$tree]}" "$rates"
done
bad=0
for offset in "${seen[@]}"; do ((offset >= 1 && offset <= 31)) && bad=$((bad + 1)); done
echo
echo "the hosts' blocks above 1 to 31 bytes past a page: $bad of ${#seen[@]}"
wineserver -k 2>/dev/null || true
