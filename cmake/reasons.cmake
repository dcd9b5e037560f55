# The reasons of include/qzsetup.h, each with its meaning, as scripts/reasons.sh reads them, for
# what says them to a reader: generated/qzsetup_reasons.h (qzcall's texts, the unit tests' list)
# and the comments of the include files' constants (cmake/installer_includes.cmake). A reason
# added to the header alone reaches them all at the next build.
include_guard(GLOBAL)

include(${CMAKE_SOURCE_DIR}/cmake/header_value.cmake)
qzsetup_read(reason_lines include/qzsetup.h reasons.sh)

# One X(NAME, "SYSTEM", FROM_THE_DLL, "meaning") a reason; QZSETUP_REASON_<NAME> holds
# "SYSTEM: meaning" for the include files.
set(reason_macro "")
# A meaning's semicolons would split CMake's lists: they travel as <semicolon> until each is placed.
string(REPLACE ";" "<semicolon>" reason_lines "${reason_lines}")
string(REPLACE "\n" ";" reason_lines "${reason_lines}")
foreach(line IN LISTS reason_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 whose)
  list(GET fields 2 name)
  list(GET fields 3 system)
  list(GET fields 4 meaning)
  string(REPLACE "<semicolon>" ";" meaning "${meaning}")
  set(QZSETUP_REASON_${name} "${system}: ${meaning}")
  set(from_dll 0)
  if(whose STREQUAL "dll")
    set(from_dll 1)
  endif()
  string(REPLACE "\\" "\\\\" meaning "${meaning}")
  string(REPLACE "\"" "\\\"" meaning "${meaning}")
  string(APPEND reason_macro "    X(${name}, \"${system}\", ${from_dll}, \"${meaning}\") \\\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/generated/qzsetup_reasons.h.new
"/* Generated from include/qzsetup.h by cmake/reasons.cmake: every SETUP_ERROR_ reason, with the
 * system's name of its code, whether the DLL gives it (1) or only the include files and the C
 * helpers (0), and its meaning. */
#ifndef QZSETUP_REASONS_H
#define QZSETUP_REASONS_H

#define QZSETUP_REASONS(X) \\
${reason_macro}
#endif
")
configure_file(${CMAKE_BINARY_DIR}/generated/qzsetup_reasons.h.new
               ${CMAKE_BINARY_DIR}/generated/qzsetup_reasons.h COPYONLY)
