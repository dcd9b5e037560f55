#!/usr/bin/env bash
# examples/msi/ as installer authors get it, through the generated include/qzsetup.wxi with its
# defaults: built with Debian's wixl for this tree's width (the 32-bit or the x64 qzsetupca.dll, in
# a package of the same width), then installed silently with Wine's msiexec and a verbose log:
# while a window of the application's class is open (the launch condition refuses), and with it
# closed over an app.cfg that holds the marker and over none (installed; the answer and its reason
# in the log and in the registry values the package writes), each install removed again. Before
# those, custom_actions_test runs the entries' table against the same package.
#
# Usage: msi_example_test.sh SOURCE_DIR BIN_DIR PROPERTIES_SH
#   PROPERTIES_SH  the property names as shell words (cmake/custom_actions.cmake writes it)
set -uo pipefail
source_dir=$1
bin=$2
. "$3"
. "$source_dir/tests/win/kit_checks.sh"

class=QzMsiTestApp
make_scratch

# The kit's layout for this tree's width: the DLL at the top with include/ beside it, the example two
# folders down, where its defaults find both; wixl runs from the example's folder.
kit=$scratch/kit
mkdir -p "$kit/examples/msi"
cp "$bin/qzsetupca.dll" "$kit/"
cp -r "$bin/include" "$kit/"
cp "$source_dir/examples/msi/qzsetup_example.wxs" "$kit/examples/msi/"
format=$(pe_format "$bin/qzsetupca.dll")
arch=()
[[ $format == pei-x86-64 ]] && arch=(-a x64)
msi=$kit/examples/msi/example.msi
(cd "$kit/examples/msi" && wixl "${arch[@]}" -D APP_WINDOW_CLASS=$class -o example.msi qzsetup_example.wxs)
check "wixl builds the example (${arch[*]:-x86})" yes "$([[ -f $msi ]] && echo yes || echo no)"
msiinfo extract "$msi" Binary.QzSetupCustomActions > "$scratch/packed.dll"
check "the package holds this tree's DLL" "$(sha256sum < "$bin/qzsetupca.dll")" "$(sha256sum < "$scratch/packed.dll")"
# Type 1: a DLL's entry, immediate, in the user's context; wixl makes 2049 unless told Impersonate.
check "the include's actions are of type 1" \
  "$(printf '%s\t1\n' QzSetupFileHasText QzSetupFindWindow QzSetupWaitWindowClosed)" \
  "$(msiinfo export "$msi" CustomAction | awk -F'\t' '$1 ~ /^QzSetup/ { print $1 "\t" $2 }' | LC_ALL=C sort)"

wine "$bin/custom_actions_test.exe" "$(win_path "$msi")" | tr -d '\r'
check "custom_actions_test passes (exit code 0)" 0 "${PIPESTATUS[0]}"

# The key the package writes its two values under, as the example names it.
key=$(sed -n 's/.*Root="HKCU" Key="\([^"]*\)" Name="AppCfgMigrated".*/\1/p' "$kit/examples/msi/qzsetup_example.wxs")
# The example's two values under its key, as "name=data" lines; nothing when the key is gone.
written() {
  wine reg query "HKCU\\$key" 2>/dev/null | tr -d '\r' | awk '$2 == "REG_SZ" { print $1 "=" $3 }'
}

# run_msiexec NAME ARGS...: msiexec with a verbose log, NAME.log; prints its exit status, which
# Wine hands to Linux cut to one byte (1603, ERROR_INSTALL_FAILURE, comes as 67).
run_msiexec() {
  local name=$1
  wine msiexec "${@:2}" /qn /l*v "$(win_path "$scratch/$name.log")" >/dev/null 2>&1
  echo $?
}
# The lines the custom actions logged in NAME.log.
action_lines() {
  tr -d '\r' < "$scratch/$1.log" | grep -a '^QzSetup[A-Za-z]*: '
}
find_line() {
  printf 'QzSetupFindWindow: %s=%s %s=0 (%s="%s" %s="")' "$QZSETUP_PROPERTY_WINDOW_OPEN" "$1" \
    "$QZSETUP_PROPERTY_REASON" "$QZSETUP_PROPERTY_CLASS" "$class" "$QZSETUP_PROPERTY_TITLE"
}
has_text_line() {
  printf 'QzSetupFileHasText: %s=%s %s=%s (%s="%s" %s="Migrated")' "$QZSETUP_PROPERTY_HAS_TEXT" "$1" \
    "$QZSETUP_PROPERTY_REASON" "$2" "$QZSETUP_PROPERTY_FILE" "$3" "$QZSETUP_PROPERTY_TEXT"
}
install_failure=$((1603 % 256))

# An install that an earlier run left behind would make the next a maintenance run, which writes
# nothing.
run_msiexec leftover /x "$(win_path "$msi")" >/dev/null

if hold_window "$bin/window_holder.exe" "$class" "MSI example test" "$scratch"; then
  mkdir "$scratch/refused"
  printf 'settings\0M i g r a t e d\0' > "$scratch/refused/app.cfg"
  check "window open: msiexec fails the install (1603 as one byte)" "$install_failure" \
    "$(run_msiexec refused /i "$(win_path "$msi")" "INSTALLDIR=$(win_path "$scratch/refused")\\")"
  check "window open: the log's lines of the custom actions" "$(find_line 1)" "$(action_lines refused)"
  # Windows also logs the condition's message; Wine's log does not.
  check "window open: the install ends at LaunchConditions, the last action started" \
    LaunchConditions. "$(tr -d '\r' < "$scratch/refused.log" | grep -a '^Action start' | tail -n 1 | sed 's/.*: //')"
  check "window open: nothing written" "" "$(written)"
fi
release_window

# install NAME ANSWER REASON: the example installed into the folder NAME, then removed again, with
# the window closed; checks the exit statuses, the logs' lines (the install's with the answer for
# NAME/app.cfg, ANSWER and REASON) and what it wrote.
install() {
  local name=$1 answer=$2 reason=$3 config
  config=$(win_path "$scratch/$name")\\app.cfg
  check "$name: installed (exit code 0)" 0 \
    "$(run_msiexec "$name" /i "$(win_path "$msi")" "INSTALLDIR=$(win_path "$scratch/$name")\\")"
  check "$name: the log's lines of the custom actions" \
    "$(find_line 0; echo; has_text_line "$answer" "$reason" "$config")" "$(action_lines "$name")"
  check "$name: the values written" "$(printf 'AppCfgMigrated=%s\nAppCfgReason=%s' "$answer" "$reason")" \
    "$(written)"
  check "$name: removed (exit code 0)" 0 "$(run_msiexec "$name-removed" /x "$(win_path "$msi")")"
  check "$name: removed, asking about the window alone" "$(find_line 0)" "$(action_lines "$name-removed")"
  check "$name: removed, the values with it" "" "$(written)"
}
mkdir "$scratch/migrated" "$scratch/fresh"
printf 'settings\0M i g r a t e d\0' > "$scratch/migrated/app.cfg"
install migrated 1 0
install fresh 0 2

finish msi_example_test
