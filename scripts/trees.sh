# Sourced after common.sh: the build trees by name, as `make test` runs them in this order and
# scripts/dev.sh runs one of them, so that both configure a tree the same way.
#   host        the unit tests over the stand-in, and the same program under valgrind
#   host-asan   the unit tests under AddressSanitizer and UBSan, and the bounded fuzzing run
#   host-tsan   the unit tests under ThreadSanitizer
#   i686        the unit tests as a static 32-bit program built like the DLL, under qemu-i386 on
#               emulated processors: without SSE (the portable kernel) and with every feature
#   win64       the x64 twin under Wine
#   win         the 32-bit DLL under Wine, its code outside the vector kernels, the kit archive and
#               its signing (these two take the x64 tree's binaries too)
#   host-phrase the host tables again, built with another gate phrase
#   win-phrase  the Wine search table again, built with another gate phrase
# The Windows trees run their tests under Wine, all in the one prefix of common.sh.
trees=(host host-asan host-tsan i686 win64 win host-phrase win-phrase)

# The phrase of the two phrase trees: one that the other trees were not built with.
other_gate_phrase() {
  local first
  first=$(cat "$build/host/generated/gate_phrase.txt" 2>/dev/null || true)
  if [[ $first == "Blue Harbour" ]]; then echo "Quiet Lantern"; else echo "Blue Harbour"; fi
}

# tree_settings NAME: sets for that tree
#   tree_args     its configure arguments, after build_settings
#   tree_targets  what to build (--target T ...), empty for the whole tree
#   tree_tests    ctest's arguments that choose its tests, empty for all of them
#   tree_wine     1 when its tests run under Wine
#   tree_title    what its tests are, for the report
# and returns 1 for a name that is no tree.
tree_settings() {
  tree_args=() tree_targets=() tree_tests=() tree_wine=0
  case $1 in
    host)
      tree_title="host tests" ;;
    host-asan)
      tree_args=(-DCMAKE_CXX_COMPILER=clang++ -DQZSETUP_SANITIZE=address,undefined -DQZSETUP_FUZZ=ON)
      tree_title="host tests under AddressSanitizer and UBSan, and the fuzzer" ;;
    host-tsan)
      tree_args=(-DCMAKE_CXX_COMPILER=clang++ -DQZSETUP_SANITIZE=thread)
      tree_title="host tests under ThreadSanitizer" ;;
    i686)
      tree_args=(-DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake)
      tree_title="host tests as a 32-bit program on emulated processors" ;;
    win64)
      tree_args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake) tree_wine=1
      tree_title="Windows tests under Wine: the x64 twin" ;;
    win)
      tree_args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DQZSETUP_X64_BIN="$build/win64/bin") tree_wine=1
      tree_title="Windows tests under Wine: the 32-bit DLL, the kit and its signing" ;;
    host-phrase)
      tree_args=("-DQZSETUP_GATE_PHRASE=$(other_gate_phrase)") tree_targets=(--target qzsetup_unit_tests)
      tree_tests=(-E '^(valgrind|scripts)\.')
      tree_title="host tables with the gate phrase \"$(other_gate_phrase)\"" ;;
    win-phrase)
      tree_args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake "-DQZSETUP_GATE_PHRASE=$(other_gate_phrase)")
      tree_targets=(--target file_search_test) tree_tests=(-R '^wine\.file_search_test$') tree_wine=1
      tree_title="Wine search table with the gate phrase \"$(other_gate_phrase)\"" ;;
    *)
      return 1 ;;
  esac
}

# configure_tree NAME [CMAKE_ARGS...]: configures the tree with build_settings, its own arguments and
# any given, unless it was last configured with exactly these (a changed CMakeLists.txt is cmake
# --build's to notice). Quiet but for what cmake says on its error stream.
configure_tree() {
  tree_settings "$1" || return 1
  local dir=$build/$1 args
  args=("${build_settings[@]}" "${tree_args[@]}" "${@:2}")
  if [[ -f $dir/CMakeCache.txt && -f $dir/configured-with && "$(<"$dir/configured-with")" == "${args[*]}" ]]; then
    return 0
  fi
  cmake --no-warn-unused-cli -S . -B "$dir" "${args[@]}" >/dev/null || return 1
  printf '%s' "${args[*]}" >"$dir/configured-with"
}

# build_tree NAME: configures the tree if needed and builds it (or its targets), showing only what
# the tools say on their error streams: a build's errors, and warnings, of which a clean build has
# none.
build_tree() {
  configure_tree "$1" || { echo "the $1 tree does not configure"; return 1; }
  cmake --build "$build/$1" -j "$jobs" "${tree_targets[@]}" >/dev/null || {
    echo "the $1 tree does not build"
    return 1
  }
}

# under_display SCRIPT ARGS...: Wine's programs need an X display; a script that runs them starts
# itself again under its own X server (xvfb-run picks a free display), one for all of its programs,
# at the depth and size that the window tests expect. Returns at once when already under it.
under_display() {
  [[ -n ${QZSETUP_UNDER_DISPLAY:-} ]] && return 0
  QZSETUP_UNDER_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$@"
}
