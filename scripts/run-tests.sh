#!/usr/bin/env bash
# Every test: the host trees (unit tests over the stand-in, plain with valgrind, under sanitizers,
# and the fuzzer, and as a 32-bit program for the i686 floor under emulated processors) and the two
# Windows trees (the 32-bit DLL and the x64 twin under Wine, their identity, reproducible builds;
# in the 32-bit tree also its code outside the vector kernels, the kit archive and its signing),
# all with the gate phrase GATE_PHRASE or the default; then the host tables and the Wine search
# table again with another phrase. Meant to run under one xvfb-run, so that every Wine process
# shares one display. Ends with one line: N passed, N failed.
set -uo pipefail
. "$(dirname "$0")/common.sh"

passed=0
failed=0
skipped=0

# Runs one ctest tree (with ctest's further arguments, if any) and adds its figures to the totals.
run_ctest() {
  local tree=$1 log
  shift
  log=$(mktemp)
  ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" "$@" 2>&1 | tee "$log"
  local line total bad skip
  line=$(grep -E 'tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -z "$line" ]]; then
    echo "no ctest summary from $tree"
    failed=$((failed + 1))
  else
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    skip=$(grep -c '(Skipped)$' "$log" || true)
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  fi
  rm -f "$log"
  # Figures some tests print (fuzzing executions, threads and calls, memory), shown even on success.
  grep -h '^figures: ' "$tree/Testing/Temporary/LastTest.log" 2>/dev/null |
    sed "s|^figures: |figures ($(basename "$tree")): |" || true
}

# build_tree NAME [--target T...] [CMAKE_ARGS...]: configures with the build settings, then builds
# the whole tree or only the targets named.
build_tree() {
  local name=$1 targets=()
  shift
  while [[ ${1:-} == --target ]]; do
    targets+=(--target "$2")
    shift 2
  done
  echo "== building the $name tree"
  if ! { cmake --no-warn-unused-cli -S . -B "$build/$name" "${build_settings[@]}" "$@" >/dev/null &&
         cmake --build "$build/$name" -j "$(nproc)" "${targets[@]}" >/dev/null; }; then
    cmake --build "$build/$name" "${targets[@]}" 2>&1 | tail -n 40
    echo "the $name tree does not build"
    failed=$((failed + 1))
    return 1
  fi
}

if build_tree host; then
  echo "== host tests"
  run_ctest "$build/host"
fi

# The same unit tests again under AddressSanitizer and UBSan, with the bounded fuzzing run, and
# under ThreadSanitizer.
if build_tree host-asan -DCMAKE_CXX_COMPILER=clang++ -DQZSETUP_SANITIZE=address,undefined \
  -DQZSETUP_FUZZ=ON; then
  echo "== host tests under AddressSanitizer and UBSan, and the fuzzer"
  run_ctest "$build/host-asan"
fi

if build_tree host-tsan -DCMAKE_CXX_COMPILER=clang++ -DQZSETUP_SANITIZE=thread; then
  echo "== host tests under ThreadSanitizer"
  run_ctest "$build/host-tsan"
fi

# The same unit tests as a static 32-bit program built like the DLL, under qemu-i386 on a Pentium II
# (no SSE: the portable kernel) and on qemu's processor with every feature (the vector kernels).
if build_tree i686 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake; then
  echo "== host tests as a 32-bit program on emulated processors"
  run_ctest "$build/i686"
fi

# The two Windows trees, the x64 twin's first: the 32-bit tree's checks of the kit and of its
# signing take both. One Wine prefix (WoW64) and one wineserver run both trees' programs.
wine_ready
if build_tree win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake; then
  echo "== Windows tests under Wine: the x64 twin"
  run_ctest "$build/win64"
fi
if build_tree win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DQZSETUP_X64_BIN="$build/win64/bin"; then
  echo "== Windows tests under Wine: the 32-bit DLL, the kit and its signing"
  run_ctest "$build/win"
fi

# The gate phrase is a build setting: the tables that depend on it run again in small trees built
# with another phrase (one the first run did not use), so that a phrase a user picks is tested too.
first_phrase=$(cat "$build/host/generated/gate_phrase.txt" 2>/dev/null || true)
other_phrase="Blue Harbour"
[[ $first_phrase == "$other_phrase" ]] && other_phrase="Quiet Lantern"
build_settings=("-DQZSETUP_GATE_PHRASE=$other_phrase")
if build_tree host-phrase --target qzsetup_unit_tests; then
  echo "== host tables with the gate phrase \"$other_phrase\""
  run_ctest "$build/host-phrase" -E '^valgrind'
fi
if build_tree win-phrase --target file_search_test -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake; then
  echo "== Wine search table with the gate phrase \"$other_phrase\""
  wine_ready
  run_ctest "$build/win-phrase" -R '^wine\.file_search_test$'
fi
wineserver -k 2>/dev/null || true

echo
echo "$passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]]
