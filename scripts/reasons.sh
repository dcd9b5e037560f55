#!/usr/bin/env bash
# The one reader of the reasons in include/qzsetup.h: each SETUP_ERROR_ code with its name, the
# system's name of the code and its meaning, from the comment beside it, and whose reason it is:
# "dll" for those after the block that opens "/* The library's own refusals", "include" for
# those after "/* Refusals of the include files". The README's table, the include files and qzcall
# take their words from here (cmake/reasons.cmake, tests/host/reasons_test.sh).
#
#   scripts/reasons.sh           one line a reason: WHOSE<TAB>CODE<TAB>NAME<TAB>SYSTEM<TAB>MEANING
#   scripts/reasons.sh readme    the README's rows of them, as its table of reasons holds them
#
# A reason not in the form `#define SETUP_ERROR_NAME N /* ERROR_SYSTEM: meaning */` (the comment
# may go on over lines), or outside the two blocks, stops it with a message that names it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
header=include/qzsetup.h

reasons=$(awk '
  function fail(text) { print "reasons.sh: " FILENAME ":" FNR ": " text > "/dev/stderr"; failed = 1; exit 1 }
  function done_comment() {
    gsub(/[ \t]+/, " ", comment); sub(/^ /, "", comment); sub(/ $/, "", comment)
    if (comment !~ /^(ERROR|RPC_S)_[A-Z_]+: ./) fail(name " has no comment \"ERROR_SYSTEM: meaning\"")
    system_name = comment; sub(/:.*/, "", system_name)
    meaning = comment; sub(/^[^:]*: /, "", meaning)
    print whose "\t" code "\t" name "\t" system_name "\t" meaning
    open = 0
  }
  /^\/\* The library.s own refusals/ { whose = "dll" }
  /^\/\* Refusals of the include files/ { whose = "include" }
  open {
    line = $0; sub(/^[ \t]*/, "", line)
    if (index(line, "*/")) { sub(/\*\/.*/, "", line); comment = comment " " line; done_comment() }
    else comment = comment " " line
    next
  }
  /^#define SETUP_ERROR_/ {
    if ($0 !~ /^#define SETUP_ERROR_[A-Z_]+ +[0-9]+ +\/\*/) fail("not in the form #define SETUP_ERROR_NAME N /* ERROR_SYSTEM: meaning */: " $0)
    if (whose == "") fail($2 " is outside the blocks of the library'"'"'s and the include files'"'"' refusals")
    name = $2; code = $3
    comment = $0; sub(/^[^\/]*\/\*/, "", comment)
    open = 1
    if (index(comment, "*/")) { sub(/\*\/.*/, "", comment); done_comment() }
  }
  END { if (!failed && open) fail("the comment of " name " does not end") }
' "$header")
if [[ -z $reasons ]]; then
  echo "reasons.sh: $header defines no SETUP_ERROR_ reason" >&2
  exit 1
fi

case ${1:-} in
  "") printf '%s\n' "$reasons" ;;
  readme)
    while IFS=$'\t' read -r whose code name system meaning; do
      [[ $whose == include ]] &&
        meaning="the include files and the C helpers only, never the DLL: $meaning"
      printf '| %s `%s` (`%s`) | %s |\n' "$code" "$name" "$system" "$meaning"
    done <<<"$reasons"
    ;;
  *) echo "usage: scripts/reasons.sh [readme]" >&2; exit 2 ;;
esac
