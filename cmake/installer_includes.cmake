# The include files installer authors use with NSIS and Inno Setup, and the C hosts' headers,
# generated into bin/include/ beside the DLL, where the kit ships them: each finds the DLL at
# include/../QZSETUP.dll. They take the gate phrase from this build's setting and the codes from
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

# The DLL's field capacities (terminator included), read from the queries that define them, for the
# include files and the C hosts' helpers, which send the DLL only what fits.
function(qzsetup_field_size header constant variable)
  file(STRINGS ${CMAKE_SOURCE_DIR}/${header} line REGEX "^const int ${constant} = [0-9]+;")
  string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" value "${line}")
  if(NOT value MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${header} defines no ${constant}")
  endif()
  set(${variable} ${value} PARENT_SCOPE)
endfunction()
qzsetup_field_size(queries/file_search.h FIND_TEXT_FILE_NAME_SIZE QZSETUP_FILE_NAME_SIZE)
qzsetup_field_size(queries/file_search.h FIND_TEXT_TEXT_SIZE QZSETUP_TEXT_SIZE)
qzsetup_field_size(queries/window_lookup.h FIND_WINDOW_CLASS_SIZE QZSETUP_CLASS_SIZE)
qzsetup_field_size(queries/window_lookup.h FIND_WINDOW_TITLE_SIZE QZSETUP_TITLE_SIZE)

set(QZSETUP_INCLUDE_DIR ${CMAKE_BINARY_DIR}/bin/include)
foreach(file qzsetup.nsh qzsetup.iss qzsetup_gate_phrase.h)
  configure_file(${CMAKE_SOURCE_DIR}/include/${file}.in ${QZSETUP_INCLUDE_DIR}/${file} @ONLY)
endforeach()

# The C hosts' conversion of UTF-16 file names and their two queries with wide-character names,
# with those capacities.
foreach(file qzsetup_ansi_file_name.h qzsetup_wide.h)
  configure_file(${CMAKE_SOURCE_DIR}/include/${file}.in ${QZSETUP_INCLUDE_DIR}/${file} @ONLY)
endforeach()
