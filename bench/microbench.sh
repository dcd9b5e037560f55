#!/usr/bin/env bash
# `make microbench`: one search kernel on one workload, over chunks in memory, without Wine
# (bench/microbench.cpp), built in the host tree (x64) or the i686 tree (a 32-bit program) with the
# settings make test gives them. For working on a stage: seconds a run, no files.
#   KERNEL    portable, sse2 or avx2 (default avx2)
#   WORKLOAD  a family of bench/workloads.h, or a kind of the bench's table (default near-copies)
#   LENGTH    the spread text's length, odd, 1 to 61 (default 61)
#   SEED      the family's seed (default 1)
#   TEXT      a text to search for instead of the family's (the table's kinds need one)
#   BITS      64 or 32 (default 64)
#   ENTRY     how the chunks begin, or several, comma-separated, measured in turn each round: chain,
#             the chain's own choice (default); steady, the same without its retry of the cheaper
#             stages; or the stage every chunk begins in: sampling, rare-byte, rare-pair,
#             learning-pair, wide, gap or shift-or
#   MB        megabytes of data (default 64); ROUNDS, of which the best counts (default 5)
# e.g. make microbench KERNEL=sse2 WORKLOAD=near-copies LENGTH=61 SEED=1 BITS=32
set -euo pipefail
. "$(dirname "$0")/../scripts/common.sh"
. scripts/trees.sh
. bench/common.sh
kernel=${KERNEL:-avx2}
case ${BITS:-64} in
  64) tree=host ;;
  32) tree=i686 ;;
  *) echo "BITS=$BITS: 64 or 32" >&2; exit 2 ;;
esac
level=$(search_kernels | awk -v k="$kernel" '$1 == k { print $2 }')
if [[ -z $level ]]; then
  echo "KERNEL=$kernel: not a kernel; the kernels are $(search_kernels | cut -d' ' -f1 | paste -sd' ' -)" >&2
  exit 2
fi
build_host_program "$tree" microbench
echo "$kernel on ${WORKLOAD:-near-copies}, length ${LENGTH:-61}, seed ${SEED:-1}"
exec "$build/$tree/bench/microbench" "$level" "${WORKLOAD:-near-copies}" "${LENGTH:-61}" "${SEED:-1}" \
  "${MB:-64}" "${ROUNDS:-5}" "${ENTRY:-chain}" ${TEXT:+"$TEXT"}
