#!/usr/bin/env bash
# The one reader of the integer constants that scripts and the build take from the sources, in the
# two forms the headers write them: `const int NAME = N;` (queries/, platform/) and
# `#define NAME N` or `#define NAME (N)` (include/qzsetup.h), N a decimal integer, maybe negative.
#
#   scripts/header_value.sh FILE NAME       N
#   scripts/header_value.sh FILE 'PREFIX*'  "NAME N" for each constant whose name starts with
#                                           PREFIX, in the file's order
#
# FILE is relative to the source tree. When FILE has no such constant in either form, it says so
# on stderr and exits 1, so that a build or a test stops at the reader rather than going on with
# an empty value.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [[ $# -ne 2 ]]; then
  echo "usage: scripts/header_value.sh FILE NAME|'PREFIX*'" >&2
  exit 2
fi
file=$1 name=$2
pattern=${name%\*}
[[ $name == *\* ]] && pattern="$pattern[A-Za-z0-9_]*"
values=$(sed -n -E \
  -e "s/^const int ($pattern) = (-?[0-9]+);.*/\1 \2/p" \
  -e "s/^#define ($pattern) +\(?(-?[0-9]+)\)?( .*)?$/\1 \2/p" "$file")
if [[ -z $values ]]; then
  echo "header_value.sh: $file defines no $name as \`const int NAME = N;\` or \`#define NAME N\`" >&2
  exit 1
fi
if [[ $name == *\* ]]; then
  printf '%s\n' "$values"
else
  printf '%s\n' "${values#* }"
fi
