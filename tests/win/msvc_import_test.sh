#!/usr/bin/env bash
# The kit's qzsetup.lib, the import library for MSVC's toolchain, as an MSVC user links it: what it
# imports (on x86 _qzSetupAPI@12, which the loader must look up undecorated), then
# msvc_linked_call.c compiled by clang-cl for this tree's machine, linked by lld-link against it,
# and run under Wine beside the tree's DLL, for a file that holds the marker and one that is missing.
# No Windows SDK is at hand: the program has no C runtime, and KERNEL32's import library comes from
# msvc_kernel32.def. Windows' own link.exe reads the same import format; only lld-link is run here.
#
# Usage: msvc_import_test.sh SOURCE_DIR BIN_DIR CLANG_CL LLD_LINK LLVM_DLLTOOL LLVM_READOBJ
set -uo pipefail
source_dir=$1
bin=$2
clang_cl=$3
lld_link=$4
llvm_dlltool=$5
llvm_readobj=$6
. "$source_dir/tests/win/kit_checks.sh"
cd "$source_dir"

make_scratch
# The tree's machine, as the DLL beside the library has it: the target, llvm-dlltool's machine, the
# import qzsetup.lib must hold (its name type and symbol), and the format the program must have.
if [[ $(pe_format "$bin/QZSETUP.dll") == pei-x86-64 ]]; then
  target=x86_64-pc-windows-msvc machine=i386:x86-64 name_type=name symbol=qzSetupAPI format=pei-x86-64
else
  target=i686-pc-windows-msvc machine=i386 name_type=undecorate symbol=_qzSetupAPI@12 format=pei-i386
fi

# The member of qzsetup.lib that names the export: its name type, then its symbols.
check "$target: qzsetup.lib imports $symbol from QZSETUP.dll, name type $name_type" \
  "$(printf 'File: QZSETUP.dll\nName type: %s\nSymbol: __imp_%s\nSymbol: %s' "$name_type" "$symbol" "$symbol")" \
  "$("$llvm_readobj" "$bin/qzsetup.lib" | grep -E '^(File: QZSETUP.dll$|Name type|Symbol)')"

msvc_kernel32_lib "$llvm_dlltool" "$machine" "$scratch/kernel32.lib"

# /GS-: no stack cookie, which lives in the C runtime; /Zl: the object names no C runtime to link.
mkdir "$scratch/run"
"$clang_cl" --target="$target" /nologo /c /O1 /GS- /Zl /W4 /WX -Iinclude "-I$bin/include" \
  tests/win/msvc_linked_call.c "/Fo$scratch/msvc_linked_call.obj"
"$lld_link" /nologo /nodefaultlib /entry:Start /subsystem:console "/out:$scratch/run/msvc_linked_call.exe" \
  "$scratch/msvc_linked_call.obj" "$bin/qzsetup.lib" "$scratch/kernel32.lib"
check "$target: clang-cl and lld-link make a $format program" $format \
  "$(pe_format "$scratch/run/msvc_linked_call.exe")"
# The loader looks the import up by the name that lld-link took from the library (the hint after
# it is the export's ordinal): qzSetupAPI, never a decorated name.
check "$target: the program imports qzSetupAPI from QZSETUP.dll by its plain name" \
  "$(printf 'Name: QZSETUP.dll\nSymbol: qzSetupAPI (1)')" \
  "$("$llvm_readobj" --coff-imports "$scratch/run/msvc_linked_call.exe" | sed -n '/Name: QZSETUP.dll/,/}/p' |
     grep -E 'Name:|Symbol:' | sed 's/^ *//')"

cp "$bin/QZSETUP.dll" "$scratch/run/"
printf 'settings\0M i g r a t e d\0' > "$scratch/marked.cfg"
no_command="code 1: answer $(header_code SETUP_RESULT_NO_COMMAND), command $(header_code SETUP_RESULT_NO_COMMAND), reason $(header_code SETUP_ERROR_NO_COMMAND)"
# ROW FILE EXPECTED_LAST_LINE. An import the DLL lacks shows as no answers at all: Windows refuses
# to start the program, Wine aborts it at the call.
while IFS='|' read -r row file last; do
  output=$(wine "$scratch/run/msvc_linked_call.exe" "$(win_path "$file")" | tr -d '\r')
  check "$target, $row: the program's answers" "$(printf '%s\n%s' "$no_command" "$last")" "$output"
done <<EOF
a file that holds the marker|$scratch/marked.cfg|code 1000: answer 1, reason 0
a missing file|$scratch/missing.cfg|code 1000: answer 0, reason 2
EOF

finish msvc_import_test
