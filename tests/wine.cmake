# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows book under Wine: its installer (built by tools/windows/build.sh into build/windows)
# installs it into a private Wine prefix, and the real Tivak.exe is driven and heard there.
tivak_add_test(wine_end_to_end_test
    SOURCES wine_end_to_end_test.cpp support/wine_prefix.cpp support/wine_prefix.h
    LIBRARIES tivak_desktop_test_support tivak_sound_test_support)
target_compile_definitions(wine_end_to_end_test PRIVATE
    TIVAK_WINDOWS_INSTALLER="${PROJECT_SOURCE_DIR}/build/windows/tivak-${PROJECT_VERSION}-setup.exe"
    TIVAK_SCREENSHOT_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/screens")
set_tests_properties(wine_end_to_end_test PROPERTIES TIMEOUT 600 SKIP_REGULAR_EXPRESSION "NOT RUN")

# The Windows player on its own under Wine, driven by tivak-mf-probe from the same build.
tivak_add_test(wine_player_test
    SOURCES wine_player_test.cpp support/wine_prefix.cpp support/wine_prefix.h
            support/mf_probe.cpp support/mf_probe.h
    LIBRARIES tivak_sound_test_support)
target_compile_definitions(wine_player_test PRIVATE
    TIVAK_MF_PROBE="${PROJECT_SOURCE_DIR}/build/windows/tivak-mf-probe.exe")
set_tests_properties(wine_player_test PROPERTIES TIMEOUT 900 SKIP_REGULAR_EXPRESSION "NOT RUN")

# The recorder's audio core as the Windows programs have it: tivak-prepare-recording, cross-built
# by tools/windows/build.sh, makes clips under Wine that are checked against the Linux build's.
if(TARGET tivak-prepare-recording)
    tivak_add_test(wine_recording_test
        SOURCES wine_recording_test.cpp support/wine_prefix.cpp support/wine_prefix.h
        LIBRARIES tivak_clip_analysis)
    target_compile_definitions(wine_recording_test PRIVATE
        TIVAK_WINDOWS_PREPARE_RECORDING="${PROJECT_SOURCE_DIR}/build/windows/tivak-prepare-recording.exe"
        TIVAK_PREPARE_RECORDING="$<TARGET_FILE:tivak-prepare-recording>")
    set_tests_properties(wine_recording_test PROPERTIES TIMEOUT 600 SKIP_REGULAR_EXPRESSION "NOT RUN")
endif()

# The installer and uninstaller beside a family's own recordings.
tivak_add_test(wine_installer_test
    SOURCES wine_installer_test.cpp support/wine_prefix.cpp support/wine_prefix.h
    LIBRARIES tivak_content tivak_sound_test_support)
target_compile_definitions(wine_installer_test PRIVATE
    TIVAK_WINDOWS_INSTALLER="${PROJECT_SOURCE_DIR}/build/windows/tivak-${PROJECT_VERSION}-setup.exe"
    TIVAK_WINDOWS_RECORDER="${PROJECT_SOURCE_DIR}/build/windows/TivakRecorder.exe")
set_tests_properties(wine_installer_test PROPERTIES TIMEOUT 900 SKIP_REGULAR_EXPRESSION "NOT RUN")
# Wine installs and uninstalls the book four times, each a minute or more on a busy machine.
set_property(TEST wine_installer_test APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=800000)
