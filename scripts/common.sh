# Sourced by every script: makes the source tree the working folder, so that a script runs the same
# from any directory, and sets what they share: the build folder (QZSETUP_BUILD, default build/) and
# a private Wine prefix inside it, quiet, without the Mono and Gecko installers or the debugger, and
# the build settings every configure passes on (build_settings). Call wine_ready before the first
# Windows program.
#
# The prefix is a 64-bit one with WoW64, so that one prefix and one wineserver run the programs of
# the 32-bit DLL and of the x64 twin alike. Debian's `wine` wrapper starts the 32-bit loader whenever
# wine32 is installed; in a 64-bit prefix that loader hands every program over to the 64-bit one,
# which it finds through WINELOADER (else beside itself). The wrapper sets WINELOADER only when
# wine32 is missing; it is set here to Debian's wine64, so that the hand-over never guesses.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${QZSETUP_BUILD:-$PWD/build}"
export WINEPREFIX="$build/wineprefix-wow64"
export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=-all
# winedbg disabled: a program that crashes ends at once with Wine's one-line report of the fault,
# instead of waiting in the debugger until ctest's timeout.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

# GATE_PHRASE (make GATE_PHRASE="...") sets the gate phrase of every tree configured; without it a
# tree goes back to the default in cmake/gate_phrase.cmake, whatever it was configured with before.
if [[ -n "${GATE_PHRASE:-}" ]]; then
  build_settings=("-DQZSETUP_GATE_PHRASE=$GATE_PHRASE")
else
  build_settings=(-UQZSETUP_GATE_PHRASE)
fi

wine_ready() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
}
