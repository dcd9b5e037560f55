# The library's version, set once: the numbers of project(VERSION) in CMakeLists.txt, and the text
# that Windows shows as FileVersion and ProductVersion, set here. The version block, the identity
# check and the kit take them from this file's results, never spell them themselves.
set(QZSETUP_VERSION_TEXT "1.0")
# The kit's archive and folder carry the first two numbers: qzsetup-0.1.
set(QZSETUP_KIT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")

# For the scripts that run outside CMake (scripts/build-dist.sh): the same values, as shell words.
file(WRITE ${CMAKE_BINARY_DIR}/generated/version.sh
     "# Generated from cmake/version.cmake and project(VERSION) in CMakeLists.txt.\n"
     "qzsetup_version=${PROJECT_VERSION}\n"
     "qzsetup_kit_version=${QZSETUP_KIT_VERSION}\n"
     "qzsetup_version_text=${QZSETUP_VERSION_TEXT}\n")
