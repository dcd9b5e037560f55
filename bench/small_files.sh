# Sourced by run-bench.sh: the small files' section of `make bench`. Installers mostly search files
# of a few KB, where a call costs mostly the open and the close: each row is a file of the text
# workload cut to one size, each call timed whole, through each DLL, against the bare loop that
# opens it, reads it to its end and closes it, in the same run; the text is absent, so every byte is
# read. Beside the shipped DLL, two bench builds with the cut-off of SEARCH_SMALL_FILE_BYTES
# (queries/file_search.h) at either end: one that always asks for the best kernel, as every call did
# before the cut-off, and one that never asks and always takes the portable kernel.
#   BENCH_SMALL        yes (default): the section after the others; only: the section alone; no: none
#   BENCH_SMALL_SIZES  the files' sizes in bytes (default 1024 4096 65536 1048576)

small="${BENCH_SMALL:-yes}"
small_sizes="${BENCH_SMALL_SIZES:-1024 4096 65536 1048576}"
# Rounds, and calls a batch (below): a batch takes 10 ms or so, and the best of many short ones
# sees least of the benchmarks that share the machine.
small_rounds=80
small_text="Installation finished"
small_dlls=(always-asks never-asks)
if [[ ! $small =~ ^(yes|only|no)$ ]]; then
  echo "BENCH_SMALL=$small: yes, only or no" >&2
  exit 2
fi
# Sourced beside the main table's variables (size among them): only names of its own here.
for small_size in $small_sizes; do
  [[ $small_size =~ ^[1-9][0-9]*$ ]] || { echo "BENCH_SMALL_SIZES: $small_size is no size in bytes" >&2; exit 2; }
done

# small_size_name BYTES: 1 KiB, 64 KiB, 1 MiB, or the bytes where no such unit divides them.
small_size_name() {
  if (($1 % 1048576 == 0)); then echo "$(($1 / 1048576)) MiB"
  elif (($1 % 1024 == 0)); then echo "$(($1 / 1024)) KiB"
  else echo "$1"; fi
}

# small_files_run TEE-ARGS...: builds what the section needs, measures every size through both DLLs
# and prints the table, through tee with those arguments into the results.
small_files_run() {
  local tree size calls file
  for tree in "${trees[@]}"; do
    configure_tree "$tree"
    cmake --build "$build/$tree" -j "$jobs" --target qzsetup small_files_bench "${small_dlls[@]/#/qzsetup_bench_}" \
      >/dev/null
  done
  build_host_program host make_workload
  wine_ready
  local place
  place=$(mktemp -d /tmp/qzsetup-small.XXXXXX)
  # The largest size, in MB of the text workload, rounded up; each file is its start.
  local largest=0
  for size in $small_sizes; do
    if ((size > largest)); then largest=$size; fi
  done
  "$build/host/bench/make_workload" text $(((largest + 999999) / 1000000)) "$place/text.bin"
  columns=(file DLL "batch calls" "bare loop us" QZSETUP "us over" always-asks never-asks "unasked gains us")
  widths=(8 4 11 12 8 8 11 10 16) left=2
  {
    echo
    echo "small files: the text workload cut to each size, searched for \"$small_text\" (absent);"
    echo "each call (open, search, close) timed whole, the best of $small_rounds batches of each, as a ratio"
    echo "to the bare loop that opens the file, reads it to its end and closes it; us over: the shipped"
    echo "DLL's microseconds a call beyond the bare loop's; always-asks and never-asks: the cut-off of"
    echo "SEARCH_SMALL_FILE_BYTES at 0 (the best kernel, asked on every call) and beyond a chunk (the"
    echo "portable kernel, never asked); unasked gains: always-asks' microseconds a call less"
    echo "never-asks', below 0 where asking pays"
    echo
    row "${columns[@]}"
    rule
  } | tee "$@"
  for size in $small_sizes; do
    file="$place/small-$size.bin"
    head -c "$size" "$place/text.bin" >"$file"
    calls=$((size <= 65536 ? 100 : 20))
    for tree in "${trees[@]}"; do
      local dlls=("Z:$build/$tree/bin/QZSETUP.dll") variant figures
      for variant in "${small_dlls[@]}"; do dlls+=("Z:$build/$tree/bin/bench-$variant/QZSETUP.dll"); done
      read -r -a figures < <(wine "$build/$tree/bin/small_files_bench.exe" "Z:$file" "$small_text" "$small_rounds" \
        "$calls" "${dlls[@]}" | tr -d '\r')
      if [[ ${#figures[@]} -ne $((1 + ${#dlls[@]})) ]]; then
        echo "small_files_bench failed on $file" >&2
        rm -rf "$place"
        return 1
      fi
      local over gains
      over=$(awk -v a="${figures[1]}" -v b="${figures[0]}" 'BEGIN { printf "%.2f", a - b }')
      gains=$(awk -v a="${figures[2]}" -v b="${figures[3]}" 'BEGIN { printf "%.2f", a - b }')
      row "$(small_size_name "$size")" "${arch[$tree]}" "$calls" "${figures[0]}" \
        "$(ratio "${figures[0]}" "${figures[1]}")" "$over" \
        "$(ratio "${figures[0]}" "${figures[2]}")" "$(ratio "${figures[0]}" "${figures[3]}")" "$gains" |
        tee -a "$results"
    done
    rm -f "$file"
  done
  rm -rf "$place"
}
