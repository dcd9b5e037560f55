# Sourced by every script: makes the source tree the working folder, so that a script runs the same
# from any directory, and sets what they share: the build folder (QZSETUP_BUILD, default build/) and
# a private 32-bit Wine prefix inside it, quiet, without the Mono and Gecko installers. Call
# wine_ready before the first Windows program.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${QZSETUP_BUILD:-$PWD/build}"
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_ready() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
}
