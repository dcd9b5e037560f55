# The gate phrase of the file text search is a build setting, not a constant in the source. The
# library still reads nothing at run time: the phrase is compiled in.
set(QZSETUP_GATE_PHRASE "Marble Crossings" CACHE STRING
    "Phrase a caller must pass to the file text search (1 to 16 bytes, no comma)")

string(LENGTH "${QZSETUP_GATE_PHRASE}" gate_length)
if(gate_length EQUAL 0 OR gate_length GREATER 16)
  message(FATAL_ERROR "QZSETUP_GATE_PHRASE must be 1 to 16 bytes long; it is ${gate_length}")
endif()
# A comma ends a field, so a phrase with one could never be passed.
string(FIND "${QZSETUP_GATE_PHRASE}" "," gate_comma)
if(NOT gate_comma EQUAL -1)
  message(FATAL_ERROR "QZSETUP_GATE_PHRASE must not contain a comma")
endif()

string(REPLACE "\\" "\\\\" QZSETUP_GATE_PHRASE_C "${QZSETUP_GATE_PHRASE}")
string(REPLACE "\"" "\\\"" QZSETUP_GATE_PHRASE_C "${QZSETUP_GATE_PHRASE_C}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/gate_phrase.h.in ${CMAKE_BINARY_DIR}/generated/gate_phrase.h
               @ONLY)
# For the scripts that run outside CMake (the demonstration): the phrase's bytes alone.
file(WRITE ${CMAKE_BINARY_DIR}/generated/gate_phrase.txt "${QZSETUP_GATE_PHRASE}")
