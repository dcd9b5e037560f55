# The processors the 32-bit library runs on: every i686 (P6) processor, also those without MMX or
# SSE (Pentium Pro, Pentium II, the Athlon before XP), which ran Windows up to 7. Everything is built
# for that floor; only the vector kernels' own translation units use SSE2, and the search runs them
# only where the processor and the system allow it (BestSearchLevel). A function of a shared header
# compiled into a kernel would be built with SSE2 there, and the linker could keep that copy for
# every caller: the kernels' helpers have internal linkage (queries/search_kernels.h).
# Included by the Windows tree and by the 32-bit host tree run under emulated processors, so that
# both build the same code. A 64-bit build has SSE2 in its baseline and takes no options here.
set(QZSETUP_VECTOR_KERNELS ${CMAKE_SOURCE_DIR}/queries/find_substring_sse2.cpp)

set(QZSETUP_FLOOR_OPTIONS "")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QZSETUP_FLOOR_OPTIONS
    -march=i686 -mtune=generic           # P6 integer instructions (CMOV included) and no more
    -mno-mmx -mno-sse -mno-sse2          # no vector register outside the kernels
    -mstackrealign)                      # callers guarantee 4-byte stack alignment only
endif()

function(qzsetup_cpu_floor target)
  if(NOT QZSETUP_FLOOR_OPTIONS)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${QZSETUP_FLOOR_OPTIONS})
  # Source options come after the target's on the command line, so SSE2 comes back for these.
  set_source_files_properties(${QZSETUP_VECTOR_KERNELS} TARGET_DIRECTORY ${target}
                              PROPERTIES COMPILE_OPTIONS "-msse2")
endfunction()
