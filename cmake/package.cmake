# The CMake package the kit ships at its root for projects that find_package(qzsetup): the config
# as it stands and its version file, generated from project(VERSION) so that no number is typed
# again. Both go to bin/ beside the DLL, where kit.sh takes them from.
include(CMakePackageConfigHelpers)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qzsetup-config.cmake ${CMAKE_BINARY_DIR}/bin/qzsetup-config.cmake
               COPYONLY)
# SameMinorVersion: before 1.0 a new minor version may change what a caller meets. ARCH_INDEPENDENT:
# the one config serves 32-bit and 64-bit programs, each with the DLL of its width.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/bin/qzsetup-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
