# The include files installer authors use with NSIS and Inno Setup, and the C hosts' headers,
# generated into bin/include/ beside the DLL, where the kit ships them: each finds the DLL at
# include/../QZSETUP.dll. They take the gate phrase from this build's setting and the codes, with
# each reason's meaning, from qzsetup.h, so that none is written twice.
include(${CMAKE_SOURCE_DIR}/cmake/header_value.cmake)
qzsetup_header_value(include/qzsetup.h "SETUP_*" codes)
set(QZSETUP_NSIS_CODES "")
set(QZSETUP_PASCAL_CODES "")
include(${CMAKE_SOURCE_DIR}/cmake/reasons.cmake)
while(codes)
  list(POP_FRONT codes name value)
  # A reason's meaning, from the header, above its constant.
  if(DEFINED QZSETUP_REASON_${name})
    string(APPEND QZSETUP_NSIS_CODES "; ${QZSETUP_REASON_${name}}\n")
    string(APPEND QZSETUP_PASCAL_CODES "  // ${QZSETUP_REASON_${name}}\n")
  endif()
  string(APPEND QZSETUP_NSIS_CODES "!define ${name} ${value}\n")
  string(APPEND QZSETUP_PASCAL_CODES "  ${name} = ${value};\n")
endwhile()

# NSIS strings: $ starts a variable and $\" is a quote. Pascal strings: a quote is doubled.
string(REPLACE "$" "$$" QZSETUP_GATE_PHRASE_NSIS "${QZSETUP_GATE_PHRASE}")
string(REPLACE "\"" "$\\\"" QZSETUP_GATE_PHRASE_NSIS "${QZSETUP_GATE_PHRASE_NSIS}")
string(REPLACE "'" "''" QZSETUP_GATE_PHRASE_PASCAL "${QZSETUP_GATE_PHRASE}")

# The DLL's field capacities (terminator included), read from the queries that define them, for the
# include files and the C hosts' helpers, which send the DLL only what fits.
qzsetup_header_value(queries/file_search.h FIND_TEXT_FILE_NAME_SIZE QZSETUP_FILE_NAME_SIZE)
qzsetup_header_value(queries/file_search.h FIND_TEXT_TEXT_SIZE QZSETUP_TEXT_SIZE)
qzsetup_header_value(queries/window_lookup.h FIND_WINDOW_CLASS_SIZE QZSETUP_CLASS_SIZE)
qzsetup_header_value(queries/window_lookup.h FIND_WINDOW_TITLE_SIZE QZSETUP_TITLE_SIZE)

set(QZSETUP_INCLUDE_DIR ${CMAKE_BINARY_DIR}/bin/include)
foreach(file qzsetup.nsh qzsetup.iss qzsetup_gate_phrase.h)
  configure_file(${CMAKE_SOURCE_DIR}/include/${file}.in ${QZSETUP_INCLUDE_DIR}/${file} @ONLY)
endforeach()

# The C hosts' conversion of UTF-16 file names and their two queries with wide-character names,
# with those capacities.
foreach(file qzsetup_ansi_file_name.h qzsetup_wide.h)
  configure_file(${CMAKE_SOURCE_DIR}/include/${file}.in ${QZSETUP_INCLUDE_DIR}/${file} @ONLY)
endforeach()
