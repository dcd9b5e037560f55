# qzsetup-config.cmake: QZSETUP.dll as the imported target qzsetup::qzsetup, for a CMake project
# that builds a Windows program. The kit ships it at its root, beside qzsetup-config-version.cmake:
#
#   find_package(qzsetup CONFIG REQUIRED)        # with -Dqzsetup_DIR=path/to/qzsetup
#   target_link_libraries(app PRIVATE qzsetup::qzsetup)
#   add_custom_command(TARGET app POST_BUILD     # the DLL beside the program
#     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:app> $<TARGET_FILE_DIR:app>
#     COMMAND_EXPAND_LISTS)
#
# The target takes the DLL of the program's width (x64/ for a 64-bit one), the import library of its
# toolchain (qzsetup.lib where import libraries end in .lib, as with MSVC and clang-cl;
# libqzsetup.dll.a else, as with MinGW) and include/ with qzsetup.h and the headers beside it.
if(TARGET qzsetup::qzsetup)
  return()
endif()
# Both are set once a language is enabled, and the choice below needs them.
if(NOT CMAKE_SIZEOF_VOID_P OR NOT DEFINED CMAKE_IMPORT_LIBRARY_SUFFIX)
  message(FATAL_ERROR "qzsetup: find_package(qzsetup) comes after project() enables C or CXX")
endif()

set(_qzsetup_bin "${CMAKE_CURRENT_LIST_DIR}")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_qzsetup_bin "${_qzsetup_bin}/x64")
endif()
if(CMAKE_IMPORT_LIBRARY_SUFFIX STREQUAL ".lib")
  set(_qzsetup_implib qzsetup.lib)
else()
  set(_qzsetup_implib libqzsetup.dll.a)
endif()

add_library(qzsetup::qzsetup SHARED IMPORTED)
set_target_properties(qzsetup::qzsetup PROPERTIES
  IMPORTED_LOCATION "${_qzsetup_bin}/QZSETUP.dll"
  IMPORTED_IMPLIB "${_qzsetup_bin}/${_qzsetup_implib}"
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/include")
unset(_qzsetup_bin)
unset(_qzsetup_implib)
