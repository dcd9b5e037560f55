#!/usr/bin/env bash
# Runs the qzSetupAPI fuzzer for FUZZ_SECONDS (default 600), in the same sanitizer tree that
# `make test` builds, so the corpus grown here also seeds the bounded run of the tests.
set -euo pipefail
. "$(dirname "$0")/common.sh"
seconds=${FUZZ_SECONDS:-600}
cmake --no-warn-unused-cli -S . -B "$build/host-asan" -DCMAKE_CXX_COMPILER=clang++ -DQZSETUP_SANITIZE=address,undefined \
  -DQZSETUP_FUZZ=ON "${build_settings[@]}" >/dev/null
cmake --build "$build/host-asan" --target qzsetup_fuzzer -j "$(nproc)" >/dev/null
bash tests/fuzz/run_fuzzer.sh "$build/host-asan/tests/fuzz/qzsetup_fuzzer" "$build/host-asan/fuzz" \
  "$seconds" "$build/host-asan/generated/setup_api.dict"
