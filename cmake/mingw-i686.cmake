# Cross build for 32-bit Windows: QZSETUP.dll for 32-bit installers.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
