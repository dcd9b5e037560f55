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

# How many jobs a build or a test run takes at once: JOBS (make JOBS=4), else the N of make's own
# -jN, else one a processor.
jobs=${JOBS:-}
if [[ -z $jobs && " ${MAKEFLAGS:-} " =~ [[:space:]]-j([0-9]+)[[:space:]] ]]; then
  jobs=${BASH_REMATCH[1]}
fi
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
  [[ -n ${JOBS:-} ]] && echo "JOBS=$JOBS is no number of jobs: taking one a processor" >&2
  jobs=$(nproc)
fi

# The one folder the kit's archive unpacks to: the folder the README's quick starts have beside an
# installer's script.
kit_folder=qzsetup

# say_kit: the line that ends make and make dist, naming the kit's folder and its archive.
say_kit() {
  local archive
  archive=$(ls dist/qzsetup-*.zip 2>/dev/null | head -n 1)
  echo "the kit: dist/, packed as ${archive:-(no archive)}, which unpacks to the folder $kit_folder/"
}

wine_ready() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
}

# ansi_code_page CP: Wine takes each process's ANSI code page from its locale (LC_ALL), not from the
# prefix. Makes the locale that gives CP (1252: en_US, 932: ja_JP, 1251: ru_RU, 936: zh_CN, all
# UTF-8) into the build folder with localedef, once, leaving the system's locales alone, and exports
# LOCPATH and LC_ALL for the programs started after it. A test checks GetACP itself: this only asks.
ansi_code_page() {
  local name
  case $1 in
    1252) name=en_US ;;
    932) name=ja_JP ;;
    1251) name=ru_RU ;;
    936) name=zh_CN ;;
    *) echo "ansi_code_page: no locale for code page $1" >&2; return 1 ;;
  esac
  local dir="$build/locale"
  if [[ ! -f $dir/$name.UTF-8/LC_CTYPE ]]; then
    mkdir -p "$dir"
    local part
    part=$(mktemp -d "$dir/.$name.XXXXXX")
    # Made aside and moved into place, so that tests running at once never see half a locale.
    if ! localedef -i "$name" -f UTF-8 "$part/$name.UTF-8" >/dev/null 2>&1 &&
       [[ ! -f $part/$name.UTF-8/LC_CTYPE ]]; then
      rm -rf "$part"
      echo "ansi_code_page: localedef could not make $name.UTF-8" >&2
      return 1
    fi
    mv -T "$part/$name.UTF-8" "$dir/$name.UTF-8" 2>/dev/null || true
    rm -rf "$part"
  fi
  # bash applies LC_ALL to itself as it is set, but finds no locale under a LOCPATH set after it
  # started, and warns; the programs it starts from here on find it.
  export LOCPATH="$dir"
  export LC_ALL="$name.UTF-8" 2>/dev/null
}
