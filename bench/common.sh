# Sourced by the bench's scripts after scripts/common.sh and scripts/trees.sh: what they share.

# The search kernels by name, slowest first, as platform/win32.h numbers them (SEARCH_LEVEL_SSE2 is
# sse2), one "name level" line each.
search_kernels() {
  local lines
  lines=$(bash scripts/header_value.sh platform/win32.h 'SEARCH_LEVEL_*') || return 1
  sed 's/^SEARCH_LEVEL_//' <<<"$lines" | grep -v '^COUNT ' | tr 'A-Z' 'a-z'
}

# build_host_program TREE TARGET: configures the host tree as make test does and builds one of the
# bench's programs in it, quietly. A tree configured before the program was added knows no target
# of it until cmake runs again.
build_host_program() {
  configure_tree "$1"
  cmake --build "$build/$1" -j "$jobs" --target "$2" >/dev/null 2>&1 ||
    { cmake "$build/$1" >/dev/null && cmake --build "$build/$1" -j "$jobs" --target "$2" >/dev/null; }
}
