# Sourced by the scripts that test the kit's hosts under Wine (qzcall, the NSIS installers, the C
# examples, the Inno Setup example): checks that print expected and got, Windows paths for Wine,
# one real top-level window held open by window_holder.exe while a script needs it, and the
# script's scratch folder. Wine's settings come from the environment that scripts/run-tests.sh sets
# up.

checks_passed=0
checks_failed=0

# Sets scratch to a new temporary folder, removed when the script exits, after any window still
# held is closed.
make_scratch() {
  scratch=$(mktemp -d)
  trap 'release_window; rm -rf "$scratch"' EXIT
}

# use_code_page CP: the programs this script starts from here on run with ANSI code page CP
# (ansi_code_page of the scripts' common settings), in the Wine prefix and the folder the script
# has; a locale that cannot be made is a failed check, and the answer is 1.
use_code_page() {
  local prefix=$WINEPREFIX here=$PWD
  . "$source_dir/scripts/common.sh"
  export WINEPREFIX=$prefix
  cd "$here" || return 1
  ansi_code_page "$1" && return 0
  check "code page $1: its locale is made" yes no
  return 1
}

# check NAME EXPECTED GOT
check() {
  if [[ "$2" == "$3" ]]; then
    checks_passed=$((checks_passed + 1))
  else
    checks_failed=$((checks_failed + 1))
    printf 'FAIL %s: expected [%s], got [%s]\n' "$1" "$2" "$3"
  fi
}

# finish PROGRAM: the summary line and the script's status.
finish() {
  echo "$1: $checks_passed checks passed, $checks_failed failed"
  [[ $checks_failed -eq 0 && $checks_passed -gt 0 ]]
}

# The status with which a script tells ctest it skipped (SKIP_RETURN_CODE in the CMake files).
SKIP_STATUS=77

# need_x64_tree X64_BIN_DIR: the checks of the kit take the x64 tree's binaries too; without them
# the script skips with one line that names the tree to build, rather than failing on a missing file.
need_x64_tree() {
  [[ -f $1/QZSETUP.dll ]] && return 0
  echo "skipped: needs the x64 tree built first (scripts/dev.sh win64): $1 holds no QZSETUP.dll"
  exit "$SKIP_STATUS"
}

# header_code NAME: the value qzsetup.h defines for NAME, so that scripts spell no code again; when
# NAME is gone the reader says so, and the checks that wanted it fail.
header_code() {
  bash "$source_dir/scripts/header_value.sh" include/qzsetup.h "$1"
}

# window_seen HANDLE: the first lines an example installer reports: the window its lookup found,
# the reason (0), and its own host's answer to the same question.
window_seen() {
  printf 'window=%s\nwindow_reason=0\nfindwindow=%s' "$1" "$1"
}

# msvc_kernel32_lib LLVM_DLLTOOL MACHINE OUT: the import library of msvc_linked_call.c's KERNEL32
# calls (tests/win/msvc_kernel32.def) for llvm-dlltool's MACHINE (i386 or i386:x86-64), as a Windows
# SDK's kernel32.lib holds them, since none is at hand: x64 has no stdcall decoration.
msvc_kernel32_lib() {
  local undecorate='s/^( +[A-Za-z_][A-Za-z0-9_]*)@[0-9]+$/\1/'
  [[ $2 == i386 ]] && undecorate=''
  "$1" -m "$2" --kill-at -d <(sed -E "$undecorate" "$source_dir/tests/win/msvc_kernel32.def") -l "$3"
}

# The Windows name of a Linux path, through the Z: drive that every Wine prefix maps to /.
win_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

# The machine a Windows program or DLL is built for, as objdump names its format: pei-i386 or
# pei-x86-64 (the x86_64 objdump reads both).
pe_format() {
  x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | sed -n 's/.*file format //p'
}

# How long a wait on another process may take before it counts as failed, in seconds: far more
# than it takes on an idle machine, because under make test's load (every tree's Wine programs at
# once) a program can take many times as long to start. A wait ends as soon as its condition holds.
WAIT_BOUND=120

# wait_for SECONDS COMMAND...: runs the command every tenth of a second until it succeeds, or until
# the seconds have passed (status 1).
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# hold_window HOLDER_EXE CLASS TITLE SCRATCH_DIR [HELD_FILE]: opens the window and sets
# window_handle to its handle in hex (0x%08X), or returns 1 if the holder ends or the wait's bound
# passes first. With HELD_FILE (a Linux path), the holder keeps that file open for writing while
# the window is open. A holder that ends at once without a window is started once more: on a
# loaded machine Wine now and then fails to start a program at all ("ShellExecuteEx failed:
# internal error"), which says nothing of the window.
hold_window() {
  local holder=$1 class=$2 title=$3 scratch=$4 held=() try
  [[ $# -ge 5 ]] && held=("$(win_path "$5")")
  window_ready="$scratch/window.ready"
  window_stop="$scratch/window.stop"
  for try in 1 2; do
    rm -f "$window_ready" "$window_stop"
    wine "$holder" "$class" "$title" "$(win_path "$window_ready")" "$(win_path "$window_stop")" \
      "${held[@]}" &
    window_pid=$!
    wait_for "$WAIT_BOUND" window_opened_or_holder_gone
    if [[ -s "$window_ready" ]]; then
      window_handle=$(tr -d '\r\n' < "$window_ready")
      return 0
    fi
    kill -0 "$window_pid" 2>/dev/null && break # still running past the bound: no second start
    ((try == 1)) && echo "the window holder for class $class ended without a window; starting it once more"
  done
  # Counted, so that a script whose window rows are skipped for want of a window cannot pass.
  check "the window of class $class opens within $WAIT_BOUND s, its holder still running" yes no
  window_handle=""
  return 1
}

window_opened_or_holder_gone() {
  [[ -s "$window_ready" ]] || ! kill -0 "$window_pid" 2>/dev/null
}

# close_window_later FILE PATTERN: in the background, closes the held window one second after a
# line matching PATTERN appears in FILE (a host's report that it has looked and now waits), so that
# a host sees the window open first and then closing while it waits. Gives up when the wait's bound
# passes. FILE must not exist yet, or hold no such line.
close_window_later() {
  local file=$1 pattern=$2 stop=$window_stop
  (
    wait_for "$WAIT_BOUND" grep -qa "$pattern" "$file" 2>/dev/null
    sleep 1
    touch "$stop"
  ) &
}

# Closes the held window and waits for its program to end.
release_window() {
  [[ -n "${window_pid:-}" ]] || return 0
  touch "$window_stop"
  wait "$window_pid" 2>/dev/null || true
  window_pid=""
}
