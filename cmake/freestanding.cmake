# How QZSETUP.dll is built without a C runtime, so that it imports only KERNEL32 and USER32 and
# loads on any 32-bit Windows without a redistributable. Written once, for the one target.
include(${CMAKE_CURRENT_LIST_DIR}/cpu_floor.cmake)

function(qzsetup_freestanding target)
  qzsetup_cpu_floor(${target})
  target_compile_options(${target} PRIVATE
    -fno-exceptions -fno-rtti            # no unwinder, no type info: nothing of libstdc++ is needed
    -fno-asynchronous-unwind-tables
    -fno-stack-protector                 # the guard lives in the C runtime
    -fno-ident                           # no compiler banner in the image
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  target_link_options(${target} PRIVATE
    -nostdlib                            # no CRT start-up code, no msvcrt import
    -Wl,-e,_DllEntry@12                  # our entry routine is the image's entry point
    -Wl,--kill-at                        # export qzSetupAPI, not qzSetupAPI@12
    -Wl,--no-insert-timestamp            # reproducible: no build time in the headers
    -Wl,--disable-auto-image-base        # reproducible: the base does not hash the file name
    -Wl,--image-base,0x66400000
    -Wl,--no-seh                         # no exception handlers, so no SafeSEH table: say so (NO_SEH)
    -Wl,--dynamicbase -Wl,--nxcompat     # relocatable, and its data never executes
    -Wl,--subsystem,windows              # a GUI image, as a DLL is, not a console program
    -Wl,-Map=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map # the kernels' addresses
    -s)
  # libgcc carries the helpers GCC may call (stack probes, 64-bit division); then the two imports.
  target_link_libraries(${target} PRIVATE gcc kernel32 user32)
  # Our memset and friends must not be compiled into calls to themselves.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/win/freestanding.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")
endfunction()
