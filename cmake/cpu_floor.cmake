# The processors the 32-bit library runs on: every i686 (P6) processor, also those without MMX or
# SSE (Pentium Pro, Pentium II, the Athlon before XP), which ran Windows up to 7. Everything is built
# for that floor; only the vector kernels' own translation units use vector instructions, SSE2 in
# one and AVX2 in the other, and the search runs each only where the processor and the system allow
# it (BestSearchLevel). A function of a shared header compiled into a kernel would be built with its
# instructions there, and the linker could keep that copy for every caller: the kernels' helpers have
# internal linkage (queries/search/stages/stage.h).
# Included by the Windows tree and by the host trees (the 32-bit one run under emulated processors),
# so that all build the same code. A 64-bit build has SSE2 in its baseline: it takes no floor and
# the SSE2 kernel no options, but the AVX2 kernel still needs its own.
set(QZSETUP_SSE2_KERNEL ${CMAKE_SOURCE_DIR}/queries/search/kernels/find_substring_sse2.cpp)
set(QZSETUP_AVX2_KERNEL ${CMAKE_SOURCE_DIR}/queries/search/kernels/find_substring_avx2.cpp)
set(QZSETUP_VECTOR_KERNELS ${QZSETUP_SSE2_KERNEL} ${QZSETUP_AVX2_KERNEL})

# The kernels' names, slowest first, as platform/win32.h numbers them (SEARCH_LEVEL_SSE2 is sse2):
# the bench builds a DLL capped at each.
include(${CMAKE_SOURCE_DIR}/cmake/header_value.cmake)
qzsetup_header_value(platform/win32.h "SEARCH_LEVEL_*" levels)
set(QZSETUP_SEARCH_LEVELS "")
while(levels)
  list(POP_FRONT levels level value)
  string(REGEX REPLACE "^SEARCH_LEVEL_" "" level "${level}")
  if(NOT level STREQUAL "COUNT")
    string(TOLOWER ${level} level)
    list(APPEND QZSETUP_SEARCH_LEVELS ${level})
  endif()
endwhile()

set(QZSETUP_FLOOR_OPTIONS "")
set(QZSETUP_SSE2_OPTIONS "")
# The AVX2 kernel's loops start on 32-byte lines: its floor's speed in 64-bit code followed where
# the linker happened to put it. Two builds that differed only in code elsewhere in the kernel ran
# the hunt's letters-1 (length 15, seed 85) at 0.36 and 0.28 ticks a byte in make microbench, and
# slipping (59, 57) at 0.36 and 0.30; with the loops aligned, both at 0.28 and 0.29 to 0.30. It
# costs the x64 twin 512 bytes and the 32-bit DLL none.
set(QZSETUP_AVX2_OPTIONS -mavx2 -falign-loops=32)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QZSETUP_FLOOR_OPTIONS
    -march=i686 -mtune=generic           # P6 integer instructions (CMOV included) and no more
    -mno-mmx -mno-sse -mno-sse2          # no vector register outside the kernels
    -mstackrealign)                      # callers guarantee 4-byte stack alignment only
  # In 32-bit mode GCC 12's generic tuning copies every vector the filter loops load through the
  # stack (twice the loop's cycles); tuned for i686 they stay in registers. The AVX2 kernel's filter
  # loops came out alike under every tuning, but on the data that drives it to its last stages
  # (make bench's runs and slipped) it ran faster tuned for i686 than for generic or haswell. x64
  # keeps the generic tuning, which ran that data faster than haswell's.
  set(QZSETUP_SSE2_OPTIONS -msse2 -mtune=i686)
  list(APPEND QZSETUP_AVX2_OPTIONS -mtune=i686)
endif()

function(qzsetup_cpu_floor target)
  if(QZSETUP_FLOOR_OPTIONS)
    target_compile_options(${target} PRIVATE ${QZSETUP_FLOOR_OPTIONS})
  endif()
  # Source options come after the target's on the command line, so the kernels' own come last.
  if(QZSETUP_SSE2_OPTIONS)
    set_source_files_properties(${QZSETUP_SSE2_KERNEL} TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS "${QZSETUP_SSE2_OPTIONS}")
  endif()
  set_source_files_properties(${QZSETUP_AVX2_KERNEL} TARGET_DIRECTORY ${target}
                              PROPERTIES COMPILE_OPTIONS "${QZSETUP_AVX2_OPTIONS}")
endfunction()
