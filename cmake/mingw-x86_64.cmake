# Cross build for 64-bit Windows: the x64 QZSETUP.dll for 64-bit installers.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
