# The host tree: the portable sources over the Win32 stand-in, and the unit tests.
include(${CMAKE_CURRENT_LIST_DIR}/sanitize.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cpu_floor.cmake)

# The 32-bit tree (cmake/linux-i686.cmake): the tests and GoogleTest, built here from Debian's
# source for 32 bits, keep to the floor too, so that nothing but the kernels runs a vector
# instruction on the emulated processor without SSE.
if(QZSETUP_FLOOR_OPTIONS)
  add_compile_options(${QZSETUP_FLOOR_OPTIONS})
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

add_library(qzsetup_host STATIC ${QZSETUP_SOURCES} platform/host/host_win32.cpp
                              platform/host/host_control.cpp)
target_include_directories(qzsetup_host PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform/host
                                        PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_options(qzsetup_host PRIVATE -Wall -Wextra
                                            -UNDEBUG) # the library's assertions hold in every test run
qzsetup_cpu_floor(qzsetup_host)

add_subdirectory(tests/host)
add_subdirectory(bench)
if(QZSETUP_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
