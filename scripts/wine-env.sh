# Sourced by the scripts that run Windows programs: a private 32-bit Wine prefix inside the build
# folder, quiet, without the Mono and Gecko installers. Call wine_ready before the first program.
export WINEPREFIX="${QZSETUP_BUILD:-$PWD/build}/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_ready() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
}
