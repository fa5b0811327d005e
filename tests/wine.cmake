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
    LIBRARIES tivak_sound_test_support)
target_compile_definitions(wine_player_test PRIVATE
    TIVAK_MF_PROBE="${PROJECT_SOURCE_DIR}/build/windows/tivak-mf-probe.exe")
set_tests_properties(wine_player_test PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "NOT RUN")

# FFmpeg and libebur128 as the Windows programs are linked with them, under Wine: tivak-media-probe
# from the same build reads, measures and writes sound files there.
tivak_add_test(wine_media_test
    SOURCES wine_media_test.cpp support/wine_prefix.cpp support/wine_prefix.h
    LIBRARIES tivak_sound_test_support)
target_compile_definitions(wine_media_test PRIVATE
    TIVAK_MEDIA_PROBE="${PROJECT_SOURCE_DIR}/build/windows/tivak-media-probe.exe")
set_tests_properties(wine_media_test PROPERTIES TIMEOUT 600 SKIP_REGULAR_EXPRESSION "NOT RUN")
