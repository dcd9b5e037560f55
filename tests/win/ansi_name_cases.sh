# Sourced by the scripts that hand names, texts, classes and titles to the kit's hosts (the NSIS
# macros, the Inno Setup include file, the C hosts' helpers): one table of names outside the ANSI
# code page, long paths and the best-fit trap, commas, fields the DLL would cut, the forms Windows
# rewrites (trailing dots and spaces, `/`, `..`, `\\?\` and `\\.\`), the fixtures and windows it
# needs, and the check of a host's answers against it. Needs kit_checks.sh.
#
# A host reads the cases file (UTF-8, one row a line, fields separated by tabs: name, query, then
# the query's fields) and writes one line per row it ran, "name<TAB>answer<TAB>reason", after a
# first line "acp<TAB>its GetACP". Queries:
#   text  PATH MARKER        FileHasText of the file (its Windows path) for the marker
#   marker PATH MARKER       the same, for a marker outside the ANSI code page
#   find  CLASS TITLE        FindWindow
#   wait  CLASS TITLE MS     WaitWindowClosed with that timeout
#   ask   CLASS TITLE MS     AskToCloseWindow, silently, waiting MS (the hosts' builds wait that
#                            long: QZSETUP_ASK_WAIT_MS), answered 1 closed, 0 cancel, -1 error
# An ANSI host (NSIS's x86-ansi installer) runs the rows whose strings its code page spells, and
# says which it skipped.
#
# Every host runs the table under each of these ANSI code pages, and checks GetACP in each run.
ansi_name_code_pages=(1252 932 1251 936)

ansi_name_marker=Migrated
# How long the hosts' AskToCloseWindow waits, silently, before it gives up: each host's build of the
# table takes it (QZSETUP_ASK_WAIT_MS).
ansi_name_ask_ms=300
# The windows the window rows look for, held open while a host runs the table: id|class|title.
# "main", first, is the one the last row waits on; both its names are outside every ANSI code page
# (Cyrillic is in 932, the emoji in none). "comma" has a comma in both, and "other" is titled as
# comma's title would be read up to a comma. "japanese" is spelled by 932 and 936 only, "arvo" is
# the title best fit makes of Ārvo. "forms" has a class as long as a WinForms one and
# "forms2" a title that is forms' own up to well past the title field's last byte.
ansi_name_class='Окно📦'
ansi_name_title='Установка 📦'
ansi_name_forms_class=WindowsForms10.Window.8.app.0.2bf8098_r6_ad1
ansi_name_forms_title='QzSetup Migration Assistant - Step 1 of 3: Welcome'
ansi_name_forms2_title='QzSetup Migration Assistant - Step 2 of 3: Settings'
ansi_name_windows=(
  "main|$ansi_name_class|$ansi_name_title"
  "comma|Qz,App|Setup - MyApp, 2.0"
  "other|QzOther|Setup - Other"
  "japanese|QzNamesJa|インストール"
  "arvo|QzArvo|Arvo"
  "forms|$ansi_name_forms_class|$ansi_name_forms_title"
  "forms2|QzForms2|$ansi_name_forms2_title"
)

# A folder name of 96 bytes: three of them make a path longer than the file name field, whose
# short form fits it.
ansi_name_long=$(printf 'Long folder %.0s' 1 2 3 4 5 6 7 8)
ansi_name_long_path="$ansi_name_long/$ansi_name_long/$ansi_name_long"
# Twenty-eight nested folders: even their 8.3 names, nine bytes each with the backslash, make a
# path longer than the field.
ansi_name_deep=$(printf 'Nested folder %s/' $(seq 10 37))

# Fields at their edges, cut from the DLL's capacities: a title that the code page spells but the
# title field cannot hold (one byte more than it has), a text that fills the text field and one a
# byte longer.
field_size() {
  bash "$source_dir/scripts/header_value.sh" "queries/$2" "$1"
}
ansi_name_title_size=$(field_size FIND_WINDOW_TITLE_SIZE window_lookup.h)
ansi_name_title_too_long=$(printf 'T%.0s' $(seq "$ansi_name_title_size"))
ansi_name_text_size=$(field_size FIND_TEXT_TEXT_SIZE file_search.h)
ansi_name_text_full=$(printf 'M%.0s' $(seq $((ansi_name_text_size - 1))))
ansi_name_text_too_long="${ansi_name_text_full}M"

# name|query|fixture or class|path or title|timeout or marker|answer|reason|asked name. A text
# row's fixture is marked (the file holds the marker spread out), unmarked (it holds it plain),
# holds:TEXT (it holds TEXT spread out), folder (the path is a folder) or none (nothing is made,
# not even a folder); its path is where the fixture is made, under the root. The host is asked for
# that path's Windows form, or for the asked name when there is one, as it stands but for %ROOT%,
# the root's Windows path (Z:\...); a relative one is relative to the root, which a host makes its
# current folder before its first row. A window row's answer "window" is the handle of the main
# window held open, "window:ID" that of another.
#
# Where Wine's answer is taken for what Windows' own rules make of a name and Windows may differ,
# the row's comment says so. A name takes one of two routes: the DLL route (its ANSI form goes to
# the DLL as it stands) or the short-name route (it goes as its 8.3 form). A name with 📦, which no
# code page spells, takes the second; an ASCII one without a comma that fits the field, the first.
ansi_name_cases=(
  "chinese_folder|text|marked|安装数据/app.cfg||1|0"
  "cyrillic_folder|text|marked|Данные/app.cfg||1|0"
  "japanese_folder|text|marked|ソフトウェア/app.cfg||1|0"
  "emoji_folder|text|marked|Pkg📦/app.cfg||1|0"
  "best_fit_twin_holds_it|text|marked|Arvo/app.cfg||1|0"
  "best_fit_trap_does_not|text|unmarked|Ārvo/app.cfg||0|0"
  "path_longer_than_the_field|text|marked|$ansi_name_long_path/app.cfg||1|0"
  "long_path_in_an_emoji_folder|text|marked|Pkg📦/$ansi_name_long_path/app.cfg||1|0"
  "short_form_too_long|text|marked|${ansi_name_deep}app.cfg||0|$(header_code SETUP_ERROR_NAME_TOO_LONG)"
  "missing_file_cyrillic_folder|text|none|Данные/missing.cfg||0|2"
  "missing_file_emoji_folder|text|none|Pkg📦/missing.cfg||0|2"
  "missing_folder_emoji_folder|text|none|Pkg📦/nowhere/app.cfg||0|3"
  "missing_file_long_path|text|none|$ansi_name_long_path/missing.cfg||0|2"
  "missing_folder_long_path|text|none|$ansi_name_long_path/nowhere/app.cfg||0|3"
  "emoji_folder_is_a_folder|text|folder|Pkg📦/sub||0|5"
  "best_fit_trap_missing_folder|text|none|Ārvo/nowhere/app.cfg||0|3"
  "best_fit_trap_file_as_a_folder|text|none|Ārvo/app.cfg/app.cfg||0|3"
  "relative_missing_file|text|none|||0|2|Pkg📦.cfg"
  "relative_path_longer_than_the_field|text|none|||1|0|${ansi_name_long_path//\//\\}\\app.cfg"
  "relative_missing_folder_longer_than_the_field|text|none|||0|3|${ansi_name_long_path//\//\\}\\nowhere\\app.cfg"
  # Best fit spells this marker as the one the file holds (ĭ as i in 1252; no code page here has
  # ĭ, while 936 has ī): no answer but 0 is right, and the file is still opened, so that a missing
  # one keeps its reason.
  "marker_with_no_ansi_form|marker|marked|Arvo/app.cfg|Mĭgrated|0|$(header_code SETUP_ERROR_NO_ANSI_NAME)"
  "marker_with_no_ansi_form_file_missing|marker|none|Данные/missing.cfg|Mĭgrated|0|2"
  "marker_with_no_ansi_form_file_a_folder|marker|none|Arvo|Mĭgrated|0|5"

  # Commas: the DLL cuts its fields at them, so a name with one goes as its short form, and a text
  # with one is refused once the file has been opened. The parts before the commas exist and would
  # answer otherwise: Données is a folder (5), Commas/app holds the marker.
  "comma_in_a_folder|text|marked|MyCo, Inc/app.cfg||1|0"
  "comma_in_a_folder_file_missing|text|none|MyCo, Inc/missing.cfg||0|2"
  "comma_in_a_missing_folder|text|none|No, Such/app.cfg||0|3"
  "comma_after_a_folder_name|text|folder|Données||0|5"
  "comma_after_a_folder_name_holds_it|text|marked|Données, S.A/app.cfg||1|0"
  "comma_in_a_file_name_holds_it|text|marked|Commas/app,v3.cfg||1|0"
  "comma_in_a_file_name_before_it_holds_it|text|marked|Commas/app||1|0"
  "comma_in_a_file_name_does_not|text|unmarked|Commas/app,v2.cfg||0|0"
  "comma_in_a_file_name_missing|text|none|Commas/missing,v2.cfg||0|2"
  "comma_in_a_long_path|text|marked|$ansi_name_long_path/MyCo, Inc/app.cfg||1|0"
  "comma_in_the_text|text|holds:Ready|Commas/ready.cfg|Ready, set|0|$(header_code SETUP_ERROR_COMMA_IN_TEXT)"
  "comma_alone_as_the_text|text|marked|Commas/comma.cfg|,|0|$(header_code SETUP_ERROR_COMMA_IN_TEXT)"
  "comma_in_the_text_file_missing|text|none|Commas/missing.cfg|Ready, set|0|2"
  "comma_in_the_text_folder_missing|text|none|No, Such/missing.cfg|Ready, set|0|3"

  # A text at the text field's edge: one that fills it is searched, one a byte longer is refused
  # once the file has been opened.
  "text_fills_the_field|text|holds:$ansi_name_text_full|Edge/full.cfg|$ansi_name_text_full|1|0"
  "text_longer_than_the_field|text|holds:$ansi_name_text_too_long|Edge/long.cfg|$ansi_name_text_too_long|0|$(header_code SETUP_ERROR_FIELD_TOO_LONG)"
  "text_longer_than_the_field_file_missing|text|none|Edge/missing.cfg|$ansi_name_text_too_long|0|2"

  # Trailing spaces and dots: Windows drops them from a name's last part, not from a folder's
  # spaces. A folder's trailing dot goes too under Wine (Windows may differ). Both routes alike.
  "trailing_space_on_the_file|text|none|||1|0|%ROOT%\\Pkg📦\\app.cfg "
  "trailing_dots_and_spaces_on_the_file|text|none|||1|0|%ROOT%\\Pkg📦\\app.cfg. . "
  "trailing_space_on_the_file_dll_route|text|none|||1|0|%ROOT%\\Arvo\\app.cfg "
  "trailing_dot_on_the_file_dll_route|text|none|||1|0|%ROOT%\\Arvo\\app.cfg."
  "trailing_space_on_a_folder|text|none|||0|3|%ROOT%\\Pkg📦 \\app.cfg"
  "trailing_space_on_a_folder_dll_route|text|none|||0|3|%ROOT%\\Arvo \\app.cfg"
  "trailing_dot_on_a_folder|text|none|||1|0|%ROOT%\\Pkg📦.\\app.cfg"
  "trailing_dot_on_a_folder_dll_route|text|none|||1|0|%ROOT%\\Arvo.\\app.cfg"
  "trailing_space_on_a_long_path|text|none|||1|0|%ROOT%\\Pkg📦\\${ansi_name_long_path//\//\\}\\app.cfg "
  # A folder whose name ends in a space beside its twin without one: the short form must be the
  # spaced folder's own, not its twin's (Wine's GetShortPathNameW drops a trailing space where no
  # such folder exists). Windows makes such a folder only through \\?\, and opens it as here.
  "twin_folder_with_a_trailing_space|text|marked|Twin📦 /app.cfg||1|0"
  "twin_folder_without_it|text|unmarked|Twin📦/app.cfg||0|0"
  "twin_folder_with_a_trailing_space_and_a_comma|text|marked|Co, Twin📦 /app.cfg||1|0"
  "twin_folder_with_a_comma_without_it|text|unmarked|Co, Twin📦/app.cfg||0|0"

  # `/` and `..` as Windows reads them: `..` goes before any folder is looked up, so a missing
  # folder before it does not matter.
  "slashes|text|none|||1|0|%ROOT%/Pkg📦/app.cfg"
  "slashes_dll_route|text|none|||1|0|%ROOT%/Arvo/app.cfg"
  "dot_dot|text|none|||1|0|%ROOT%\\Nowhere\\..\\Pkg📦\\app.cfg"
  "dot_dot_dll_route|text|none|||1|0|%ROOT%\\Nowhere\\..\\Arvo\\app.cfg"
  "dot_dot_long_path|text|none|||1|0|%ROOT%\\Nowhere\\..\\${ansi_name_long_path//\//\\}\\app.cfg"

  # \\?\ names go to the file system as they stand: nothing is dropped or resolved, so the trailing
  # space stays part of the name (2) and `..` is no valid name (123 under Wine, which Windows may
  # answer otherwise). \\.\ names are read as the others.
  "long_prefix|text|none|||1|0|\\\\?\\%ROOT%\\Pkg📦\\app.cfg"
  "long_prefix_dll_route|text|none|||1|0|\\\\?\\%ROOT%\\Arvo\\app.cfg"
  "long_prefix_long_path|text|none|||1|0|\\\\?\\%ROOT%\\${ansi_name_long_path//\//\\}\\app.cfg"
  "long_prefix_keeps_a_trailing_space|text|none|||0|2|\\\\?\\%ROOT%\\Pkg📦\\app.cfg "
  "long_prefix_keeps_dot_dot|text|none|||0|123|\\\\?\\%ROOT%\\Arvo\\..\\Pkg📦\\app.cfg"
  "long_prefix_keeps_dot_dot_dll_route|text|none|||0|123|\\\\?\\%ROOT%\\Pkg📦\\..\\Arvo\\app.cfg"
  "device_prefix|text|none|||1|0|\\\\.\\%ROOT%\\Pkg📦\\app.cfg"
  "device_prefix_dll_route|text|none|||1|0|\\\\.\\%ROOT%\\Arvo\\app.cfg"
  "device_prefix_missing_file|text|none|||0|2|\\\\.\\%ROOT%\\Pkg📦\\missing.cfg"

  # DBCS names whose characters end in byte 0x5C, the backslash (ソ in 932, 淺 in 936), on paths
  # longer than the field: an ANSI host that steps over them a byte at a time splits them.
  "trail_byte_5c_932|text|marked|$ansi_name_long_path/ソフト/予定ソ||1|0"
  "trail_byte_5c_932_file_missing|text|none|$ansi_name_long_path/ソフト/設定ソ||0|2"
  "trail_byte_5c_932_folder_missing|text|none|$ansi_name_long_path/ソフトソ/予定ソ||0|3"
  "trail_byte_5c_936|text|marked|$ansi_name_long_path/淺水/深淺||1|0"
  "trail_byte_5c_936_file_missing|text|none|$ansi_name_long_path/淺水/水淺||0|2"
  "trail_byte_5c_936_folder_missing|text|none|$ansi_name_long_path/淺淺/深淺||0|3"

  "find_by_title|find||$ansi_name_title||window|0"
  "find_by_class|find|$ansi_name_class|||window|0"
  "find_by_both|find|$ansi_name_class|$ansi_name_title||window|0"
  "find_title_of_another_class|find|QzNoSuchClass|$ansi_name_title||0|0"
  "find_class_with_another_title|find|$ansi_name_class|$ansi_name_title 2||0|0"
  "find_title_never_opened|find||Закрыто 📦||0|0"
  "find_title_letter_case_aside|find||уСТАНОВКА 📦||window|0"
  "find_japanese_title|find||インストール||window:japanese|0"
  "find_japanese_title_with_another_class|find|QzArvo|インストール||0|0"
  "find_best_fit_twin_title|find||Arvo||window:arvo|0"
  "find_best_fit_trap_title|find||Ārvo||0|0"
  "find_class_with_the_best_fit_trap_title|find|QzArvo|Ārvo||0|0"
  # Commas: the DLL would look for the part before the first one, which is other's title.
  "find_title_with_a_comma|find||Setup - MyApp, 2.0||window:comma|0"
  "find_class_with_a_comma|find|Qz,App|||window:comma|0"
  "find_class_and_title_with_commas|find|Qz,App|Setup - MyApp, 2.0||window:comma|0"
  "find_title_with_a_comma_never_opened|find||Setup - Other, 2.0||0|0"
  "find_title_before_the_comma|find||Setup - Other||window:other|0"
  # Longer than the DLL's fields: a WinForms class, and titles alike up to past the title field.
  "find_long_class|find|$ansi_name_forms_class|||window:forms|0"
  "find_long_class_never_opened|find|${ansi_name_forms_class%1}9|||0|0"
  "find_long_title|find||$ansi_name_forms_title||window:forms|0"
  "find_long_title_beside_it|find||$ansi_name_forms2_title||window:forms2|0"
  "find_long_title_never_opened|find||${ansi_name_forms_title/1 of 3: Welcome/3 of 3: Finish}||0|0"
  "find_long_class_and_title|find|$ansi_name_forms_class|$ansi_name_forms_title||window:forms|0"
  "find_long_class_with_another_title|find|$ansi_name_forms_class|$ansi_name_forms2_title||0|0"
  "find_title_one_byte_past_the_field|find||$ansi_name_title_too_long||0|0"
  "wait_while_it_stays_open|wait||$ansi_name_title|600|0|0"
  "wait_title_never_opened|wait||Закрыто 📦|600|1|0"
  "wait_japanese_title_while_open|wait||インストール|600|0|0"
  "wait_best_fit_trap_title|wait||Ārvo|600|1|0"
  "wait_title_with_a_comma_while_open|wait||Setup - MyApp, 2.0|600|0|0"
  "wait_class_with_a_comma_while_open|wait|Qz,App||600|0|0"
  "wait_title_with_a_comma_never_opened|wait||Setup - Other, 2.0|600|1|0"
  "wait_long_class_while_open|wait|$ansi_name_forms_class||600|0|0"
  "wait_long_title_while_open|wait||$ansi_name_forms2_title|600|0|0"
  "wait_long_title_never_opened|wait||${ansi_name_forms_title/1 of 3: Welcome/3 of 3: Finish}|600|1|0"
  "wait_title_one_byte_past_the_field|wait||$ansi_name_title_too_long|600|1|0"
  # Neither a class nor a title, as from an unset name: no lookup at all, whatever windows with an
  # empty title are open (the DLL's own meaning of two empty fields would find one).
  "find_with_no_name|find||||0|$(header_code SETUP_ERROR_NO_WINDOW_NAME)"
  "wait_with_no_name|wait|||30000|0|$(header_code SETUP_ERROR_NO_WINDOW_NAME)"
  # Asked to close, silently: nobody is asked, the host waits once and gives up; a window that is
  # not open is closed at once, and no name at all is an error.
  "ask_while_it_stays_open|ask||$ansi_name_title|$ansi_name_ask_ms|0|0"
  "ask_title_never_opened|ask||Закрыто 📦|$ansi_name_ask_ms|1|0"
  "ask_with_no_name|ask|||$ansi_name_ask_ms|-1|$(header_code SETUP_ERROR_NO_WINDOW_NAME)"
  # Last: the script closes the window once a host reports that it starts this row.
  "wait_until_it_closes|wait|$ansi_name_class||30000|1|0"
)

# build_names_installer MODE SETUP: builds tests/win/nsis_names_test.nsi in NSIS's MODE (unicode,
# ansi or amd64) as SETUP, the installer that runs a cases file's rows. The generated qzsetup.nsh
# takes an amd64 installer's DLL from x64/ beside include/, as the kit lays it out, while a tree's
# bin/ holds the x64 DLL itself.
build_names_installer() {
  local mode=$1 setup=$2 flags=() output
  case $mode in
    ansi) flags=(-DANSI_INSTALLER) ;;
    amd64) flags=(-DAMD64_INSTALLER "-DQZSETUP_DLL=$bin/QZSETUP.dll") ;;
  esac
  if ! output=$(makensis -V2 -WX -INPUTCHARSET UTF8 "-DQZSETUP_INCLUDE=$bin/include/qzsetup.nsh" \
                  "-DWINDOW_HOLDER=$(win_path "$bin/window_holder.exe")" \
                  "-DQZSETUP_ASK_WAIT_MS=$ansi_name_ask_ms" "-DOUTFILE=$setup" "${flags[@]}" \
                  "$source_dir/tests/win/nsis_names_test.nsi" 2>&1); then
    echo "$output"
  fi
  check "$mode: makensis builds the installer" yes "$([[ -f $setup ]] && echo yes || echo no)"
}

# make_ansi_name_cases ROOT CASES_FILE: makes the text rows' fixtures under ROOT and writes the
# cases file with the names each row asks for.
make_ansi_name_cases() {
  local root=$1 cases=$2 row name query a b c answer reason asked
  : > "$cases"
  for row in "${ansi_name_cases[@]}"; do
    IFS='|' read -r name query a b c answer reason asked <<<"$row"
    if [[ $query == text || $query == marker ]]; then
      [[ $a != none ]] && mkdir -p "$(dirname "$root/$b")"
      case $a in
        marked) spread_fixture "$root/$b" "$ansi_name_marker" ;;
        holds:*) spread_fixture "$root/$b" "${a#holds:}" ;;
        unmarked) printf 'settings\0%s\0' "$ansi_name_marker" > "$root/$b" ;;
        folder) mkdir -p "$root/$b" ;;
      esac
      if [[ -n $asked ]]; then
        asked=${asked//%ROOT%/$(win_path "$root")}
      else
        asked=$(win_path "$root/$b")
      fi
      printf '%s\t%s\t%s\t%s\t\n' "$name" "$query" "$asked" "${c:-$ansi_name_marker}" >> "$cases"
    else
      printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$query" "$a" "$b" "$c" >> "$cases"
    fi
  done
}

# spread_fixture FILE TEXT: FILE holds TEXT spread out, one space between its characters, in a
# NUL-separated piece of its own, as the application writes it.
spread_fixture() {
  printf 'settings\0%s\0' "$(sed 's/./& /g; s/ $//' <<<"$2")" > "$1"
}

# hold_ansi_name_windows HOLDER_EXE SCRATCH_DIR: opens every window of the table at once and sets
# ansi_name_handles[ID] to each one's handle; the main window is the one held (window_handle,
# window_stop, release_window), the others are closed by release_ansi_name_windows. Returns 1 if one
# did not open.
declare -A ansi_name_handles
ansi_name_extra_pids=()
ansi_name_extra_stops=()
hold_ansi_name_windows() {
  local holder=$1 dir=$2 entry id class title opened=0
  ansi_name_extra_pids=()
  ansi_name_extra_stops=()
  for entry in "${ansi_name_windows[@]:1}"; do
    IFS='|' read -r id class title <<<"$entry"
    rm -f "$dir/$id.ready" "$dir/$id.stop"
    wine "$holder" "$class" "$title" "$(win_path "$dir/$id.ready")" "$(win_path "$dir/$id.stop")" &
    ansi_name_extra_pids+=($!)
    ansi_name_extra_stops+=("$dir/$id.stop")
  done
  IFS='|' read -r id class title <<<"${ansi_name_windows[0]}"
  hold_window "$holder" "$class" "$title" "$dir" || opened=1
  ansi_name_handles[$id]=$window_handle
  for entry in "${ansi_name_windows[@]:1}"; do
    IFS='|' read -r id class title <<<"$entry"
    if wait_for "$WAIT_BOUND" test -s "$dir/$id.ready"; then
      ansi_name_handles[$id]=$(tr -d '\r\n' < "$dir/$id.ready")
    else
      check "the window $id opens within $WAIT_BOUND s" yes no
      opened=1
    fi
  done
  return "$opened"
}

# Closes every window hold_ansi_name_windows opened and waits for their programs to end.
release_ansi_name_windows() {
  local stop
  for stop in "${ansi_name_extra_stops[@]}"; do
    touch "$stop"
  done
  # A bare wait would wait for every job of the script, not for none.
  ((${#ansi_name_extra_pids[@]})) && { wait "${ansi_name_extra_pids[@]}" 2>/dev/null || true; }
  ansi_name_extra_pids=()
  ansi_name_extra_stops=()
  release_window
}

# A results file's lines, without the carriage returns and the byte order mark a Windows host may
# write.
ansi_name_results() {
  tr -d '\r' < "$1" 2>/dev/null | LC_ALL=C sed '1s/^\xef\xbb\xbf//'
}

# check_ansi_name_results HOST CODE_PAGE RESULTS_FILE QUERIES [CASES_RUN]: checks the host's GetACP
# and its answer and reason in every row of the queries given (e.g. "text find wait"), and prints
# the table of what it got, one line per row. With CASES_RUN (the cases file a host was given,
# UTF-8), a row missing from it is listed as skipped, unchecked: an ANSI host's code page cannot
# spell it.
check_ansi_name_results() {
  local host=$1 code_page=$2 results=$3 queries=$4 cases_run=${5:-} row name query a b c answer
  local reason got line='  %-6s %-12s cp%-4s %-46s %s\n'
  check "$host, code page $code_page: GetACP" "$code_page" \
    "$(ansi_name_results "$results" | sed -n 's/^acp\t//p')"
  for row in "${ansi_name_cases[@]}"; do
    IFS='|' read -r name query a b c answer reason _ <<<"$row"
    [[ " $queries " == *" $query "* ]] || continue
    if [[ -n $cases_run ]] && ! grep -q "^$name	" "$cases_run"; then
      printf "$line" "$query" "$host" "$code_page" "$name" "skipped: not in the code page"
      continue
    fi
    case $answer in
      window) answer=$((${ansi_name_handles[main]:-$window_handle})) ;;
      window:*) answer=$((ansi_name_handles[${answer#window:}])) ;;
    esac
    got=$(ansi_name_results "$results" | sed -n "s/^$name\t//p" | tr '\t' ' ')
    printf "$line" "$query" "$host" "$code_page" "$name" "answer reason: ${got:-none}"
    check "$host, code page $code_page, $name: answer and reason" "$answer $reason" "$got"
  done
}
