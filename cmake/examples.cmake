# The C examples of the kit, built here exactly as an installer author builds them (plain C, the
# kit's header, the import library from the .def) so that the tests run what the kit publishes.
enable_language(C)
# As for the C++ programs: no dozen default system libraries; each example names its own.
set(CMAKE_C_STANDARD_LIBRARIES "")

foreach(example linked_call loaded_call)
  add_executable(${example} examples/c/${example}.c)
  # The kit's header and, from this build, the header with the gate phrase it compiled in.
  target_include_directories(${example} PRIVATE ${CMAKE_SOURCE_DIR}/include ${QZSETUP_INCLUDE_DIR})
  target_link_libraries(${example} PRIVATE kernel32 user32)
  # wmain: the arguments arrive as UTF-16, as the compile lines in the examples' comments say.
  target_compile_options(${example} PRIVATE -municode)
  target_link_options(${example} PRIVATE -municode)
  add_dependencies(${example} qzsetup)
endforeach()

# Load-time linking: the import library that dist/ ships, not the one the DLL's own link made.
target_link_libraries(linked_call PRIVATE ${QZSETUP_IMPLIB})
add_dependencies(linked_call qzsetup_implib)
