# The host tree as static 32-bit Linux programs (Debian's gcc multilib), built for the i686 floor
# like the DLL (cmake/cpu_floor.cmake), so that the unit tests run under qemu-i386 on emulated
# processors: one without SSE, and one with everything.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
