# The Windows tree: QZSETUP.dll, its import library, and the programs that test it under Wine.
enable_language(RC)
include(${CMAKE_CURRENT_LIST_DIR}/freestanding.cmake)

# CMake's MinGW default links a dozen system libraries into everything; each target names its own.
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The version block of each product file over one template: its own description and names, the
# library's version.
set(QZSETUP_FILE_DESCRIPTION "Setup helper functions")
set(QZSETUP_INTERNAL_NAME qzSetup)
set(QZSETUP_ORIGINAL_FILENAME qzSetup)
configure_file(${CMAKE_SOURCE_DIR}/platform/win/version.rc.in ${CMAKE_BINARY_DIR}/generated/version.rc
               @ONLY)

# Writes TEXT as generated/NAME, only when it changed, so that configuring again does not relink.
function(qzsetup_generated_file name text)
  file(WRITE ${CMAKE_BINARY_DIR}/generated/${name}.new "${text}")
  configure_file(${CMAKE_BINARY_DIR}/generated/${name}.new ${CMAKE_BINARY_DIR}/generated/${name} COPYONLY)
endfunction()

# A .def states a DLL's exports once, with their stdcall decoration; x64 has no decoration, so its
# linker and dlltool get the same file with the decoration dropped. qzsetup_def(DEF VARIABLE) sets
# VARIABLE to the .def to link with.
function(qzsetup_def def variable)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  if(QZSETUP_KILL_AT)
    set(${variable} ${def} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${def} NAME)
  file(READ ${def} def_text)
  string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+( +@[0-9]+)" "\\1\\2" def_text "${def_text}")
  qzsetup_generated_file(${name} "${def_text}")
  set(${variable} ${CMAKE_BINARY_DIR}/generated/${name} PARENT_SCOPE)
endfunction()
qzsetup_def(${CMAKE_SOURCE_DIR}/platform/win/qzsetup.def QZSETUP_DEF)
# llvm-dlltool, which makes the import library for MSVC's linker, refuses a DESCRIPTION line (LLVM
# 14); no import library holds one, so it gets the file without it.
file(READ ${QZSETUP_DEF} def_text)
string(REGEX REPLACE "\nDESCRIPTION[^\n]*" "" def_text "${def_text}")
qzsetup_generated_file(qzsetup_msvc.def "${def_text}")

# A QZSETUP.dll; extra arguments (EXCLUDE_FROM_ALL) are for the bench's builds.
function(qzsetup_dll target)
  add_library(${target} SHARED ${ARGN} ${QZSETUP_SOURCES}
    platform/win/dll_entry.cpp
    platform/win/search_level.cpp
    ${QZSETUP_DEF}
    ${CMAKE_BINARY_DIR}/generated/version.rc
    platform/win/freestanding.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME QZSETUP PREFIX "" SUFFIX ".dll")
  qzsetup_freestanding(${target})
endfunction()

qzsetup_dll(qzsetup)

# The size budget of each DLL, the 32-bit one and the x64 twin, in bytes: a stage's code is weighed
# with what it saves. The artefact_size test holds the built DLL to it.
set(QZSETUP_DLL_BYTES_MOST 49152)

# For `make bench` only, never shipped: a DLL per search kernel, each capped at it when compiled,
# so that the bench measures every kernel through the export while the shipped DLL reads no setting.
foreach(level ${QZSETUP_SEARCH_LEVELS})
  string(TOUPPER ${level} upper)
  qzsetup_dll(qzsetup_bench_${level} EXCLUDE_FROM_ALL)
  target_compile_definitions(qzsetup_bench_${level} PRIVATE QZSETUP_SEARCH_LEVEL_CAP=SEARCH_LEVEL_${upper})
  set_target_properties(qzsetup_bench_${level} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench-${level})
endforeach()
# For bench/block_offsets.sh only, never shipped: the DLL whose GlobalLock says where its block
# lands (bench/block_probe.cpp), in bin/block-probe/.
qzsetup_dll(qzsetup_block_probe EXCLUDE_FROM_ALL bench/block_probe.cpp)
target_compile_definitions(qzsetup_block_probe PRIVATE GlobalLock=BlockProbeGlobalLock)
set_target_properties(qzsetup_block_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/block-probe)

# For the bench's small files only: the cut-off of SEARCH_SMALL_FILE_BYTES moved to either end, so
# that the bench weighs the best kernel with its ask against the portable kernel unasked at any size.
foreach(variant "always-asks;0" "never-asks;SEARCH_CHUNK_SIZE+1")
  list(GET variant 0 name)
  list(GET variant 1 cutoff)
  qzsetup_dll(qzsetup_bench_${name} EXCLUDE_FROM_ALL)
  target_compile_definitions(qzsetup_bench_${name} PRIVATE QZSETUP_SMALL_FILE_BYTES=${cutoff})
  set_target_properties(qzsetup_bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench-${name})
endforeach()

# The import libraries for C hosts come from the .def, so they name exactly what the DLL exports:
# libqzsetup.dll.a for GNU ld, qzsetup.lib for MSVC's link and lld-link (on x86 its import is
# _qzSetupAPI@12 with the name type "undecorate", so that the loader looks up qzSetupAPI).
set(QZSETUP_IMPLIB ${CMAKE_BINARY_DIR}/bin/libqzsetup.dll.a)
set(QZSETUP_MSVC_IMPLIB ${CMAKE_BINARY_DIR}/bin/qzsetup.lib)
find_program(QZSETUP_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(llvm_machine i386:x86-64)
else()
  set(llvm_machine i386)
endif()
add_custom_command(OUTPUT ${QZSETUP_IMPLIB} ${QZSETUP_MSVC_IMPLIB}
  # dlltool names the archive's members after the output path: a relative one keeps builds alike.
  COMMAND ${CMAKE_DLLTOOL} --deterministic-libraries ${QZSETUP_KILL_AT}
          --input-def ${QZSETUP_DEF} --dllname QZSETUP.dll
          --output-lib libqzsetup.dll.a
  # llvm-dlltool's archive holds no time and names its members after the DLL alone.
  COMMAND ${QZSETUP_LLVM_DLLTOOL} -m ${llvm_machine} ${QZSETUP_KILL_AT}
          -d ${CMAKE_BINARY_DIR}/generated/qzsetup_msvc.def -D QZSETUP.dll -l qzsetup.lib
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  DEPENDS ${QZSETUP_DEF} ${CMAKE_BINARY_DIR}/generated/qzsetup_msvc.def
  VERBATIM)
add_custom_target(qzsetup_implib ALL DEPENDS ${QZSETUP_IMPLIB} ${QZSETUP_MSVC_IMPLIB})

include(${CMAKE_CURRENT_LIST_DIR}/installer_includes.cmake)

# The command-line probe shipped in dist/. It asks through the kit's qzsetup_wide.h, generated
# above, and reads its arguments as UTF-16 (wmain: -municode).
add_executable(qzcall qzcall/qzcall.cpp)
target_include_directories(qzcall PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_BINARY_DIR}/generated
                                          ${QZSETUP_INCLUDE_DIR})
# -Os: a probe asks once, and at -O3 the helpers it inlines from qzsetup_wide.h would be most of it.
target_compile_options(qzcall PRIVATE -municode -Os)
# -s: no symbol table. Smaller, and a length that signing need not pad, so that removing a
# signature gives back these very bytes.
target_link_options(qzcall PRIVATE -static -municode -Wl,--no-insert-timestamp -s)
# USER32 for FindWindowW, where a class or title cannot go to the DLL as it stands.
target_link_libraries(qzcall PRIVATE kernel32 user32)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/custom_actions.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)
add_subdirectory(tests/win)
add_subdirectory(tests/artefacts)
add_subdirectory(bench)
