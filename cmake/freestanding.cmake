# How QZSETUP.dll is built without a C runtime, so that it imports only KERNEL32 and USER32 and
# loads on any Windows of its bitness without a redistributable. Written once, for the one target;
# the few flags that differ between the 32-bit DLL and the x64 twin are set apart below.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # x64 has one calling convention and no name decoration; its stack is 16-byte aligned by the ABI
  # and SSE2 is its baseline (cpu_floor.cmake adds nothing). Its unwind tables stay: Windows unwinds
  # x64 frames only through them, so an exception or a stack walk in the host's process can pass
  # through ours; nor has x64 a SafeSEH table to disown. The base lies above 4 GB, so that
  # HIGH_ENTROPY_VA can place the image anywhere in 64 bits.
  set(QZSETUP_ENTRY DllEntry)
  set(QZSETUP_IMAGE_BASE 0x166400000)
  set(QZSETUP_ARCH_COMPILE_OPTIONS "")
  set(QZSETUP_ARCH_LINK_OPTIONS -Wl,--high-entropy-va)
  set(QZSETUP_KILL_AT "")
else()
  set(QZSETUP_ENTRY _DllEntry@12)      # stdcall decoration: 12 bytes of arguments
  set(QZSETUP_IMAGE_BASE 0x66400000)
  set(QZSETUP_ARCH_COMPILE_OPTIONS
    -fno-asynchronous-unwind-tables)     # x86 has no table-based unwinding to describe
  set(QZSETUP_ARCH_LINK_OPTIONS
    -Wl,--no-seh)                        # no exception handlers, so no SafeSEH table: say so (NO_SEH)
  set(QZSETUP_KILL_AT --kill-at)       # export qzSetupAPI, not qzSetupAPI@12 (linker and dlltool)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cpu_floor.cmake)

function(qzsetup_freestanding target)
  qzsetup_cpu_floor(${target})
  target_compile_options(${target} PRIVATE
    -fno-exceptions -fno-rtti            # no unwinder, no type info: nothing of libstdc++ is needed
    -fno-stack-protector                 # the guard lives in the C runtime
    -fno-ident                           # no compiler banner in the image
    -DNDEBUG                             # no assertion: none could report without a C runtime (the
                                         # host trees keep them, host.cmake)
    ${QZSETUP_ARCH_COMPILE_OPTIONS}
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  target_link_options(${target} PRIVATE
    -nostdlib                            # no CRT start-up code, no msvcrt import
    -Wl,-e,${QZSETUP_ENTRY}              # our entry routine is the image's entry point
    -Wl,--dynamicbase -Wl,--nxcompat     # relocatable, data never executable: what loaders expect
    -Wl,--no-insert-timestamp            # reproducible: no build time in the headers
    -Wl,--disable-auto-image-base        # reproducible: the base does not hash the file name
    -Wl,--image-base,${QZSETUP_IMAGE_BASE}
    -Wl,--subsystem,windows              # a GUI image, as a DLL is, not a console program
    -Wl,-Map=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map # the kernels' addresses
    ${QZSETUP_ARCH_LINK_OPTIONS}
    $<$<BOOL:${QZSETUP_KILL_AT}>:-Wl,${QZSETUP_KILL_AT}>
    -s)
  # libgcc carries the helpers GCC may call (stack probes, 64-bit division); then the two imports.
  target_link_libraries(${target} PRIVATE gcc kernel32 user32)
  # Our memset and friends must not be compiled into calls to themselves.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/win/freestanding.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")
endfunction()
