# Sourced by the bench's scripts: the search kernels by name, slowest first, as platform/win32.h
# numbers them (SEARCH_LEVEL_SSE2 is sse2), one "name level" line each.
search_kernels() {
  sed -n 's/^const int SEARCH_LEVEL_\([A-Z0-9]*\) = \([0-9]*\);.*/\1 \2/p' platform/win32.h |
    grep -v '^COUNT ' | tr 'A-Z' 'a-z'
}
