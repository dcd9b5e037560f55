# The include files installer authors use with NSIS and Inno Setup, and the C examples' phrase
# header, generated into bin/include/ beside the DLL, where the kit ships them: each finds the DLL
# at include/../QZSETUP.dll. They take the gate phrase from this build's setting and the codes from
# qzsetup.h, so neither is written twice.
file(STRINGS ${CMAKE_SOURCE_DIR}/include/qzsetup.h code_lines
     REGEX "^#define SETUP_[A-Z_]+ +\\(?-?[0-9]+\\)?")
set(QZSETUP_NSIS_CODES "")
set(QZSETUP_PASCAL_CODES "")
foreach(line IN LISTS code_lines)
  string(REGEX REPLACE "^#define (SETUP_[A-Z_]+) +\\(?(-?[0-9]+)\\)?.*" "\\1" name "${line}")
  string(REGEX REPLACE "^#define (SETUP_[A-Z_]+) +\\(?(-?[0-9]+)\\)?.*" "\\2" value "${line}")
  string(APPEND QZSETUP_NSIS_CODES "!define ${name} ${value}\n")
  string(APPEND QZSETUP_PASCAL_CODES "  ${name} = ${value};\n")
endforeach()

# NSIS strings: $ starts a variable and $\" is a quote. Pascal strings: a quote is doubled.
string(REPLACE "$" "$$" QZSETUP_GATE_PHRASE_NSIS "${QZSETUP_GATE_PHRASE}")
string(REPLACE "\"" "$\\\"" QZSETUP_GATE_PHRASE_NSIS "${QZSETUP_GATE_PHRASE_NSIS}")
string(REPLACE "'" "''" QZSETUP_GATE_PHRASE_PASCAL "${QZSETUP_GATE_PHRASE}")

# The file name field's capacity (terminator included), read from the query that defines it, for
# the conversions of UTF-16 names in qzsetup.iss and in the C hosts' qzsetup_ansi_file_name.h.
file(STRINGS ${CMAKE_SOURCE_DIR}/queries/file_search.h file_name_size_line
     REGEX "^const int FIND_TEXT_FILE_NAME_SIZE = [0-9]+;")
string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" QZSETUP_FILE_NAME_SIZE "${file_name_size_line}")
if(NOT QZSETUP_FILE_NAME_SIZE MATCHES "^[0-9]+$")
  message(FATAL_ERROR "queries/file_search.h defines no FIND_TEXT_FILE_NAME_SIZE")
endif()

set(QZSETUP_INCLUDE_DIR ${CMAKE_BINARY_DIR}/bin/include)
foreach(file qzsetup.nsh qzsetup.iss qzsetup_gate_phrase.h)
  configure_file(${CMAKE_SOURCE_DIR}/include/${file}.in ${QZSETUP_INCLUDE_DIR}/${file} @ONLY)
endforeach()

# The C hosts' conversion of UTF-16 file names, with that capacity.
configure_file(${CMAKE_SOURCE_DIR}/include/qzsetup_ansi_file_name.h.in
               ${QZSETUP_INCLUDE_DIR}/qzsetup_ansi_file_name.h @ONLY)
