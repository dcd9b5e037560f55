#!/usr/bin/env bash
# Runs the qzSetupAPI fuzzer for FUZZ_SECONDS (default 600), in the same sanitizer tree that
# `make test` builds (host-asan of scripts/trees.sh), so the corpus grown here also seeds the
# bounded run of the tests.
set -euo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/trees.sh"
seconds=${FUZZ_SECONDS:-600}
configure_tree host-asan
cmake --build "$build/host-asan" --target qzsetup_fuzzer -j "$jobs" >/dev/null
bash tests/fuzz/run_fuzzer.sh "$build/host-asan/tests/fuzz/qzsetup_fuzzer" "$build/host-asan/fuzz" \
  "$seconds" "$build/host-asan/generated/setup_api.dict"
