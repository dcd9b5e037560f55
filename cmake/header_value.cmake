# The build's side of the readers of the sources (scripts/header_value.sh, scripts/reasons.sh).
include_guard(GLOBAL)

# qzsetup_read(VARIABLE WATCHED SCRIPT ARGS...): VARIABLE is what scripts/SCRIPT prints for ARGS.
# A reader that fails stops the configure with its message; WATCHED (relative to the source tree)
# and the script are watched, so that a change to either configures again.
function(qzsetup_read variable watched script)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/${script} ${ARGN}
                  OUTPUT_VARIABLE value ERROR_VARIABLE error RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${error}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/${watched} ${CMAKE_SOURCE_DIR}/scripts/${script})
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# qzsetup_header_value(FILE NAME VARIABLE) sets VARIABLE to NAME's value in FILE (relative to the
# source tree), through scripts/header_value.sh, the one reader of the sources' integer constants;
# with NAME as 'PREFIX*', to the list NAME1;N1;NAME2;N2;... of every constant whose name starts
# with PREFIX. A constant that is gone, or no longer in the form the reader expects, stops the
# configure with the reader's message.
function(qzsetup_header_value file name variable)
  qzsetup_read(value ${file} header_value.sh ${file} ${name})
  string(REGEX REPLACE "[ \n]" ";" value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
