#!/usr/bin/env bash
# Random names, texts, classes and titles (tests/win/random_names.py, a fixed seed for each code
# page) through every host of this tree's width: the NSIS macros in each given mode, the Inno
# Setup include file (the 32-bit tree), the C helpers. Each row's answer and reason must be those
# of tests/win/name_oracle.c, which asks CreateFileW and FindWindowW in the same run, under the same
# windows. The ANSI installer is given the rows its code page spells, and the others are counted as
# skipped. Prints, for each host, the rows it ran and how many answered wrong.
#
# Usage: random_names_test.sh SOURCE_DIR BIN_DIR INNO_CACHE_DIR|- MODE...
set -uo pipefail
source_dir=$1
bin=$2
cache=$3
modes=("${@:4}")
. "$source_dir/tests/win/kit_checks.sh"
. "$source_dir/tests/win/ansi_name_cases.sh"
make_scratch
holder_pid=""
trap '[[ -n $holder_pid ]] && { touch "$scratch/holder.stop"; wait "$holder_pid"; }; rm -rf "$scratch"' EXIT

rows=160
text_size=$(field_size FIND_TEXT_TEXT_SIZE file_search.h)

hosts=()
for mode in "${modes[@]}"; do
  build_names_installer "$mode" "$scratch/nsis-$mode.exe"
  hosts+=("nsis-$mode")
done
if [[ $cache != - ]]; then
  if iscc=$(bash "$source_dir/scripts/fetch-innosetup.sh" "$cache"); then
    if ! output=$(wine "$iscc" /Q "/O$(win_path "$scratch")" \
                    "/DQZSETUP_INCLUDE=$(win_path "$bin/include/qzsetup.iss")" "/DQZSETUP_ASK_WAIT_MS=$ansi_name_ask_ms" \
                    "$(win_path "$source_dir/tests/win/inno_names_test.iss")" 2>&1); then
      echo "$output"
    fi
    check "ISCC compiles the test setup" yes \
      "$([[ -f $scratch/inno_names_test.exe ]] && echo yes || echo no)"
    hosts+=(inno)
  else
    check "Inno Setup's compiler is at hand" yes no
  fi
fi
hosts+=(c)

# hold_windows LIST: opens the listed windows in one holder, until release_windows.
hold_windows() {
  rm -f "$scratch/holder.ready" "$scratch/holder.stop"
  wine "$bin/window_holder.exe" --list "$(win_path "$1")" "$(win_path "$scratch/holder.ready")" \
    "$(win_path "$scratch/holder.stop")" &
  holder_pid=$!
  wait_for "$WAIT_BOUND" test -s "$scratch/holder.ready"
}
release_windows() {
  touch "$scratch/holder.stop"
  wait "$holder_pid" 2>/dev/null
  holder_pid=""
}

# run_host HOST CASES ROOT RESULTS: the host's answers to the cases file (UTF-8; the ANSI
# installer's in its code page), as UTF-8 lines.
run_host() {
  local host=$1 cases=$2 root=$3 results=$4 run="$scratch/run"
  rm -rf "$run"
  mkdir -p "$run"
  case $host in
    nsis-ansi)
      iconv -f UTF-8 -t "CP$code_page" "$cases" > "$run/cases.txt"
      wine "$scratch/nsis-ansi.exe" /S "/CASES=$(win_path "$run/cases.txt")" \
        "/RESULTS=$(win_path "$run/results.raw")" "/PROGRESS=$(win_path "$run/progress.txt")" \
        "/ROOT=$(win_path "$root")" "/D=$(win_path "$run")"
      iconv -f "CP$code_page" -t UTF-8 "$run/results.raw" > "$results" 2>/dev/null ;;
    nsis-*)
      iconv -f UTF-8 -t UTF-16LE "$cases" > "$run/cases.txt"
      wine "$scratch/$host.exe" /S "/CASES=$(win_path "$run/cases.txt")" \
        "/RESULTS=$(win_path "$run/results.raw")" "/PROGRESS=$(win_path "$run/progress.txt")" \
        "/ROOT=$(win_path "$root")" "/D=$(win_path "$run")"
      iconv -f UTF-16LE -t UTF-8 "$run/results.raw" > "$results" 2>/dev/null ;;
    inno)
      wine "$scratch/inno_names_test.exe" /VERYSILENT /SUPPRESSMSGBOXES \
        "/CASES=$(win_path "$cases")" "/ROOT=$(win_path "$root")" \
        "/RESULTS=$(win_path "$run/results.raw")" "/LOG=$(win_path "$run/log.txt")"
      cp "$run/results.raw" "$results" 2>/dev/null ;;
    c)
      wine "$bin/ansi_file_name_test.exe" "$(win_path "$cases")" "$(win_path "$root")" \
        "$(win_path "$run/log.txt")" > "$results" ;;
  esac
}

# The rows of CASES whose every field the code page spells and reads back as it was (iconv).
spelled_rows() {
  local line
  while IFS= read -r line; do
    [[ $(iconv -f UTF-8 -t "CP$code_page" <<<"$line" 2>/dev/null | iconv -f "CP$code_page" -t UTF-8 2>/dev/null) == "$line" ]] &&
      printf '%s\n' "$line"
  done < "$1"
}

declare -A ran wrong skipped
for code_page in "${ansi_name_code_pages[@]}"; do
  use_code_page "$code_page" || continue
  root="$scratch/root-$code_page"
  cases="$scratch/cases-$code_page.txt"
  python3 "$source_dir/tests/win/random_names.py" "$code_page" "$rows" "$code_page" "$root" \
    "$cases" "$scratch/windows-$code_page.txt"
  for host in "${hosts[@]}"; do
    asked=$cases
    if [[ $host == nsis-ansi ]]; then
      asked="$scratch/spelled-$code_page.txt"
      spelled_rows "$cases" > "$asked"
      skipped[$host]=$((${skipped[$host]:-0} + $(wc -l < "$cases") - $(wc -l < "$asked")))
    fi
    if ! hold_windows "$scratch/windows-$code_page.txt"; then
      check "$host, code page $code_page: the windows open within $WAIT_BOUND s" yes no
      release_windows
      continue
    fi
    wine "$bin/name_oracle.exe" "$(win_path "$asked")" "$(win_path "$root")" "$text_size" \
      > "$scratch/expected.txt"
    run_host "$host" "$asked" "$root" "$scratch/got.txt"
    release_windows
    check "$host, code page $code_page: GetACP" "$code_page" \
      "$(ansi_name_results "$scratch/got.txt" | sed -n 's/^acp\t//p')"
    while IFS=$'\t' read -r name query a b c; do
      expected=$(ansi_name_results "$scratch/expected.txt" | sed -n "s/^$name\t//p" | tr '\t' ' ')
      got=$(ansi_name_results "$scratch/got.txt" | sed -n "s/^$name\t//p" | tr '\t' ' ')
      ran[$host]=$((${ran[$host]:-0} + 1))
      if [[ -z $expected || $expected != "$got" ]]; then
        wrong[$host]=$((${wrong[$host]:-0} + 1))
      fi
      check "$host, code page $code_page, $name: $query [$a] [$b] [$c]" "${expected:-no answer}" "${got:-none}"
    done < "$asked"
  done
done

for host in "${hosts[@]}"; do
  echo "figures: random_names: $host: ${ran[$host]:-0} rows in ${#ansi_name_code_pages[@]} code pages, ${wrong[$host]:-0} wrong${skipped[$host]:+, ${skipped[$host]} not in the code page}"
done
finish random_names_test
