# Sanitizer builds of the host tree. QZSETUP_SANITIZE lists -fsanitize= kinds (for example
# "address,undefined" or "thread"); every target of the tree, the product sources included, is built
# with them, and the first report ends the process so that no finding passes as a warning.
set(QZSETUP_SANITIZE "" CACHE STRING "Sanitizers for the host tree, as for -fsanitize= (empty: none)")
option(QZSETUP_FUZZ "Build the libFuzzer target and its bounded run (clang only)" OFF)
set(QZSETUP_FUZZ_SECONDS 60 CACHE STRING "How long the fuzzing run of the tests lasts")

if(QZSETUP_SANITIZE)
  add_compile_options(-fsanitize=${QZSETUP_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${QZSETUP_SANITIZE})
endif()
