# Sourced by every script: makes the source tree the working folder, so that a script runs the same
# from any directory, and sets what they share: the build folder (QZSETUP_BUILD, default build/) and
# a private 32-bit Wine prefix inside it, quiet, without the Mono and Gecko installers, and the build
# settings every configure passes on (build_settings). Call wine_ready before the first Windows
# program.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${QZSETUP_BUILD:-$PWD/build}"
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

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
