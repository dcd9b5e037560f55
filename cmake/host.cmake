# The host tree: the portable sources over the Win32 stand-in, and the unit tests.
include(${CMAKE_CURRENT_LIST_DIR}/sanitize.cmake)

add_library(qzsetup_host STATIC ${QZSETUP_SOURCES} platform/host/host_win32.cpp
                              platform/host/host_control.cpp)
target_include_directories(qzsetup_host PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform/host
                                        PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_options(qzsetup_host PRIVATE -Wall -Wextra)
include(${CMAKE_CURRENT_LIST_DIR}/cpu_floor.cmake)
qzsetup_cpu_floor(qzsetup_host)

add_subdirectory(tests/host)
if(QZSETUP_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
