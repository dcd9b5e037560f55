#!/usr/bin/env bash
# Each reason is written once, in include/qzsetup.h: the README's table of reasons holds the row
# that scripts/reasons.sh makes of each one, word for word, and no row of a reason the header
# lacks; and every SETUP_ERROR_ name the documents, include files, examples, qzcall and test
# scripts spell is one the header defines. (The include files' constants, qzcall's texts and the
# unit tests' list are generated from the header: nothing to check there.)
#
# Usage: reasons_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
cd "$source_dir" || exit 1
failed=0
fail() {
  printf 'FAIL %s\n' "$1"
  failed=1
}

if ! rows=$(bash scripts/reasons.sh readme); then
  fail "scripts/reasons.sh reads include/qzsetup.h"
  exit 1
fi
names=$(bash scripts/reasons.sh | cut -f3)

while IFS= read -r row; do
  name=$(sed 's/^| [0-9]* `\([A-Z_]*\)`.*/\1/' <<<"$row")
  if ! grep -qxF -- "$row" README.md; then
    got=$(grep -n -- "| [0-9]* \`$name\`" README.md || true)
    fail "README.md's table of reasons, $name: expected [$row], got [${got:-no row}] (the row comes from its comment in include/qzsetup.h; scripts/reasons.sh readme prints them all)"
  fi
done <<<"$rows"

while IFS= read -r line; do
  name=$(sed 's/.*`\(SETUP_ERROR_[A-Z_]*\)`.*/\1/' <<<"$line")
  grep -qxF "$name" <<<"$names" ||
    fail "README.md has a row of $name, which include/qzsetup.h does not define: [$line]"
done < <(grep -- '^| [0-9]* `SETUP_ERROR_' README.md)

while IFS=: read -r file number name; do
  grep -qxF "$name" <<<"$names" ||
    fail "$file:$number spells $name, which include/qzsetup.h does not define"
done < <(grep -noE 'SETUP_ERROR_[A-Z_]*[A-Z]' README.md CONTRIBUTING.md docs/*.md include/*.in \
           examples/*/* qzcall/* tests/win/*.sh tests/win/*.c tests/win/*.cpp tests/win/*.nsi \
           tests/win/*.iss 2>/dev/null)

[[ $failed -eq 0 ]] && echo "reasons_test: every reason of include/qzsetup.h as the README, the include files and the scripts spell it"
exit "$failed"
