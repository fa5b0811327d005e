# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The recorder's audio core: files of every common kind and microphone takes made into clips,
# saves cut short, and the demo recordings made through it. Every clip is measured with the
# ffmpeg command-line tool (support/clip_analysis.h), never with the core's own meter.
if(NOT TARGET tivak_recorder_audio)
    return()
endif()
add_library(tivak_clip_analysis STATIC support/clip_analysis.cpp support/clip_analysis.h)
target_include_directories(tivak_clip_analysis PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tivak_clip_analysis PUBLIC Qt6::Core)
tivak_warnings(tivak_clip_analysis)

tivak_add_test(recorder_import_test SOURCES recorder_import_test.cpp
    LIBRARIES tivak_recorder_audio tivak_clip_analysis tivak_sound_test_support
              PkgConfig::GSTREAMER)
tivak_add_test(recorder_save_test SOURCES recorder_save_test.cpp
    LIBRARIES tivak_recorder_audio tivak_clip_analysis)
target_compile_definitions(recorder_save_test PRIVATE
    TIVAK_PREPARE_RECORDING="$<TARGET_FILE:tivak-prepare-recording>")
set_tests_properties(recorder_import_test recorder_save_test PROPERTIES TIMEOUT 600)

if(TARGET tivak_demo_recordings)
    tivak_add_test(demo_recordings_test SOURCES demo_recordings_test.cpp
        LIBRARIES tivak_content tivak_clip_analysis)
    target_compile_definitions(demo_recordings_test PRIVATE
        TIVAK_DEMO_RECORDINGS="${PROJECT_BINARY_DIR}/tools/demo/recordings")
    add_dependencies(demo_recordings_test tivak_demo_recordings)
endif()
