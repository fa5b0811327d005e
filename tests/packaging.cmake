# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program as people install it: the Windows executable's resources, the installed desktop
# files and the Debian package.

# The Windows resources, compiled here by the MinGW resource compiler from the same script that
# the Windows build uses. Any C preprocessor will do for the script, so the compiler's is used.
set(windows_resource_script "${PROJECT_BINARY_DIR}/packaging/tivak.rc")
set(compiled_windows_resources "${CMAKE_CURRENT_BINARY_DIR}/tivak.res")
find_program(TIVAK_WINDRES x86_64-w64-mingw32-windres)
if(TIVAK_WINDRES)
    add_custom_command(OUTPUT "${compiled_windows_resources}"
        COMMAND "${TIVAK_WINDRES}" "--preprocessor=${CMAKE_CXX_COMPILER}"
                --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
                -c 65001 -O res
                "${windows_resource_script}" "${compiled_windows_resources}"
        DEPENDS "${windows_resource_script}" "${PROJECT_SOURCE_DIR}/packaging/tivak.rc.in"
                "${PROJECT_SOURCE_DIR}/assets/application.ico"
        COMMENT "Compiling the Windows resources with windres")
    add_custom_target(tivak_windows_resources DEPENDS "${compiled_windows_resources}")

    tivak_add_test(windows_resources_test
        SOURCES windows_resources_test.cpp resource_file.cpp resource_file.h
                version_record.cpp version_record.h icon_directory.cpp icon_directory.h
                little_endian_reader.cpp little_endian_reader.h
        LIBRARIES Qt6::Core)
    target_compile_definitions(windows_resources_test PRIVATE
        TIVAK_COMPILED_RESOURCES="${compiled_windows_resources}"
        TIVAK_APPLICATION_ICON="${PROJECT_SOURCE_DIR}/assets/application.ico")
    add_dependencies(windows_resources_test tivak_windows_resources)
else()
    # Found when the build is configured: a windres installed later counts once it is configured
    # again (as ./test.sh does every time).
    add_test(NAME windows_resources_test
        COMMAND sh -c "echo 'SKIP: x86_64-w64-mingw32-windres is not installed (Debian package binutils-mingw-w64-x86-64)'; exit 77")
    set_tests_properties(windows_resources_test PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The installed program as desktops and software centres see it, the Debian packages, and the
# first minutes of a new developer. The optimised build runs these; the sanitizer build leaves
# them out (TIVAK_PACKAGE_TESTS), since they test no code of the program's that it would not.
option(TIVAK_PACKAGE_TESTS "Test the installed files and the Debian packages" ON)
if(NOT (UNIX AND NOT APPLE AND TIVAK_PACKAGE_TESTS))
    return()
endif()

# Each test needs the tools that check what it makes; where one is missing, the test is skipped
# and says which.
set(if_installed "${CMAKE_CURRENT_SOURCE_DIR}/run_if_installed.sh")
add_test(NAME installed_files_test
    COMMAND "${if_installed}"
            desktop-file-validate:desktop-file-utils appstreamcli:appstream file:file --
            "${CMAKE_CURRENT_SOURCE_DIR}/check_installed_files.sh" "${PROJECT_BINARY_DIR}"
            "${CMAKE_COMMAND}")

# The packages are made from a build of their own, installed into /usr (the preset "package"),
# as a person would make them; each run brings that build up to date first.
set(package_build "${PROJECT_SOURCE_DIR}/build/package")
add_test(NAME debian_packages_made
    COMMAND "${if_installed}" dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev --
            "${CMAKE_CURRENT_SOURCE_DIR}/make_debian_packages.sh" "${PROJECT_SOURCE_DIR}"
            "${CMAKE_COMMAND}" "${CMAKE_CPACK_COMMAND}")
set_tests_properties(debian_packages_made PROPERTIES FIXTURES_SETUP debian_packages TIMEOUT 900)

add_test(NAME debian_package_test
    COMMAND "${if_installed}" dpkg-deb:dpkg file:file apt-get:apt lintian:lintian --
            "${CMAKE_CURRENT_SOURCE_DIR}/check_debian_package.sh" "${package_build}/packages"
            "$<TARGET_FILE:tivak-clip-list>")
set_tests_properties(debian_package_test PROPERTIES FIXTURES_REQUIRED debian_packages)

tivak_add_test(package_install_test SOURCES package_install_test.cpp
    LIBRARIES tivak_desktop_test_support tivak_sound_test_support)
target_compile_definitions(package_install_test PRIVATE
    TIVAK_PACKAGE_FOLDER="${package_build}/packages"
    TIVAK_THROWAWAY_ROOT_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/throwaway_root.sh")
set_tests_properties(package_install_test PROPERTIES FIXTURES_REQUIRED debian_packages
                                                     TIMEOUT 900 SKIP_REGULAR_EXPRESSION "NOT RUN")

# Nothing of a family's lost to the book's packages: the recorder's set put in, the book's
# packages upgraded, reinstalled and removed, and the set taken out again, in a throw-away root.
if(TARGET tivak-recorder)
    tivak_add_test(recorder_package_test SOURCES recorder_package_test.cpp
        LIBRARIES tivak_sound_test_support tivak_content)
    target_compile_definitions(recorder_package_test PRIVATE
        TIVAK_PACKAGE_FOLDER="${package_build}/packages"
        TIVAK_THROWAWAY_ROOT_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/throwaway_root.sh")
    set_tests_properties(recorder_package_test PROPERTIES FIXTURES_REQUIRED debian_packages
                                                          TIMEOUT 1800 SKIP_REGULAR_EXPRESSION "NOT RUN")
    # Each step runs apt in the root, which downloads what a fresh machine lacks the first time.
    set_property(TEST recorder_package_test APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=900000)
endif()

set_tests_properties(installed_files_test debian_packages_made debian_package_test
                     PROPERTIES SKIP_RETURN_CODE 77)

add_test(NAME ensure_packages_test
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check_ensure_packages.sh" "${PROJECT_SOURCE_DIR}")

add_test(NAME licences_test COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check_licences.sh"
                                    "${PROJECT_SOURCE_DIR}")
set_tests_properties(licences_test PROPERTIES SKIP_REGULAR_EXPRESSION "NOT RUN")
