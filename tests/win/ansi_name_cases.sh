# Sourced by the scripts that hand UTF-16 names to the kit's hosts (the Inno Setup include file, the
# C hosts' QzSetupAnsiFileName): one table of names outside the ANSI code page, long paths and the
# best-fit trap, the fixtures it needs, and the check of a host's answers against it. Needs
# kit_checks.sh.
#
# A host reads the cases file (UTF-8, one row a line, fields separated by tabs: name, query, then
# the query's fields) and writes one line per row it ran, "name<TAB>answer<TAB>reason", after a
# first line "acp<TAB>its GetACP". Queries:
#   text  PATH MARKER        FileHasText of the file (its Windows path) for the marker
#   marker PATH MARKER       the same, for a marker outside the ANSI code page (no C host runs it)
#   find  CLASS TITLE        FindWindow
#   wait  CLASS TITLE MS     WaitWindowClosed with that timeout
# A host that has no window lookups (the C helper) runs the text rows only.

ansi_name_marker=Migrated
# The class and title of the window that the window rows look for, both outside every ANSI code
# page (Cyrillic is in 932, the emoji in none).
ansi_name_class='Окно📦'
ansi_name_title='Установка 📦'

# A folder name of 96 bytes: three of them make a path longer than the file name field, whose
# short form fits it.
ansi_name_long=$(printf 'Long folder %.0s' 1 2 3 4 5 6 7 8)
# Twenty-eight nested folders: even their 8.3 names, nine bytes each with the backslash, make a
# path longer than the field.
ansi_name_deep=$(printf 'Nested folder %s/' $(seq 10 37))

# A title that the code page spells but the title field cannot hold: one byte more than it has.
ansi_name_title_size=$(sed -n 's/^const int FIND_WINDOW_TITLE_SIZE = \([0-9]*\);.*/\1/p' \
                         "$source_dir/queries/window_lookup.h")
ansi_name_title_too_long=$(printf 'T%.0s' $(seq "$ansi_name_title_size"))

# name|query|fixture or class|path or title|timeout or marker|answer|reason. A text row's fixture is
# marked (the file holds the marker spread out), unmarked (it holds it plain) or none (no such
# file); a window row's answer "window" is the handle of the window held open.
ansi_name_cases=(
  "chinese_folder|text|marked|安装数据/app.cfg||1|0"
  "cyrillic_folder|text|marked|Данные/app.cfg||1|0"
  "japanese_folder|text|marked|ソフトウェア/app.cfg||1|0"
  "emoji_folder|text|marked|Pkg📦/app.cfg||1|0"
  "best_fit_twin_holds_it|text|marked|Arvo/app.cfg||1|0"
  "best_fit_trap_does_not|text|unmarked|Ārvo/app.cfg||0|0"
  "path_longer_than_the_field|text|marked|$ansi_name_long/$ansi_name_long/$ansi_name_long/app.cfg||1|0"
  "long_path_in_an_emoji_folder|text|marked|Pkg📦/$ansi_name_long/$ansi_name_long/$ansi_name_long/app.cfg||1|0"
  "short_form_too_long|text|marked|${ansi_name_deep}app.cfg||0|$(header_code SETUP_ERROR_NAME_TOO_LONG)"
  "missing_file_cyrillic_folder|text|none|Данные/missing.cfg||0|2"
  "missing_file_emoji_folder|text|none|Pkg📦/missing.cfg||0|2"
  "missing_file_long_path|text|none|$ansi_name_long/$ansi_name_long/$ansi_name_long/missing.cfg||0|2"
  # Best fit spells this marker as the one the file holds: no answer but 0 is right, and the file
  # is still opened, so that a missing one keeps its reason.
  "marker_with_no_ansi_form|marker|marked|Arvo/app.cfg|Mīgrated|0|$(header_code SETUP_ERROR_NO_ANSI_NAME)"
  "marker_with_no_ansi_form_file_missing|marker|none|Данные/missing.cfg|Mīgrated|0|2"
  "find_by_title|find||$ansi_name_title||window|0"
  "find_by_class|find|$ansi_name_class|||window|0"
  "find_by_both|find|$ansi_name_class|$ansi_name_title||window|0"
  "find_title_of_another_class|find|QzNoSuchClass|$ansi_name_title||0|0"
  "find_class_with_another_title|find|$ansi_name_class|$ansi_name_title 2||0|0"
  "find_title_never_opened|find||Закрыто 📦||0|0"
  "wait_while_it_stays_open|wait||$ansi_name_title|600|0|0"
  "wait_title_never_opened|wait||Закрыто 📦|600|1|0"
  # A lookup that could not run proves nothing: not closed, and the DLL's reason.
  "wait_title_too_long_for_the_field|wait||$ansi_name_title_too_long|600|0|$(header_code SETUP_ERROR_FIELD_TOO_LONG)"
  # Last: the script closes the window once a host reports that it starts this row.
  "wait_until_it_closes|wait|$ansi_name_class||30000|1|0"
)

# make_ansi_name_cases ROOT CASES_FILE: makes the text rows' files under ROOT and writes the cases
# file with their Windows paths.
make_ansi_name_cases() {
  local root=$1 cases=$2 row name query a b c answer reason
  : > "$cases"
  for row in "${ansi_name_cases[@]}"; do
    IFS='|' read -r name query a b c answer reason <<<"$row"
    if [[ $query == text || $query == marker ]]; then
      mkdir -p "$(dirname "$root/$b")"
      case $a in
        marked) printf 'settings\0%s\0' "$(sed 's/./& /g; s/ $//' <<<"$ansi_name_marker")" > "$root/$b" ;;
        unmarked) printf 'settings\0%s\0' "$ansi_name_marker" > "$root/$b" ;;
      esac
      printf '%s\t%s\t%s\t%s\t\n' "$name" "$query" "$(win_path "$root/$b")" "${c:-$ansi_name_marker}" \
        >> "$cases"
    else
      printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$query" "$a" "$b" "$c" >> "$cases"
    fi
  done
}

# A results file's lines, without the carriage returns and the byte order mark a Windows host may
# write.
ansi_name_results() {
  tr -d '\r' < "$1" 2>/dev/null | LC_ALL=C sed '1s/^\xef\xbb\xbf//'
}

# check_ansi_name_results HOST CODE_PAGE RESULTS_FILE QUERIES: checks the host's GetACP and its
# answer and reason in every row of the queries given (e.g. "text find wait"), and prints the
# table of what it got, one line per row.
check_ansi_name_results() {
  local host=$1 code_page=$2 results=$3 queries=$4 row name query a b c answer reason got
  check "$host, code page $code_page: GetACP" "$code_page" \
    "$(ansi_name_results "$results" | sed -n 's/^acp\t//p')"
  for row in "${ansi_name_cases[@]}"; do
    IFS='|' read -r name query a b c answer reason <<<"$row"
    [[ " $queries " == *" $query "* ]] || continue
    [[ $answer == window ]] && answer=$((window_handle))
    got=$(ansi_name_results "$results" | sed -n "s/^$name\t//p" | tr '\t' ' ')
    printf '  %-4s %-4s cp%-4s %-34s %s\n' "$query" "$host" "$code_page" "$name" "answer reason: ${got:-none}"
    check "$host, code page $code_page, $name: answer and reason" "$answer $reason" "$got"
  done
}
