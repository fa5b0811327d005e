# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The recorder program: its check of a set, and its helper putting a set into the book, run for
# real as root in mount namespaces that give it the test's folders as the book's.
if(NOT TARGET tivak-recorder)
    return()
endif()
add_library(tivak_recorder_test_support STATIC
    support/own_book_folder.cpp support/own_book_folder.h
    support/recorder_run.cpp support/recorder_run.h)
target_include_directories(tivak_recorder_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tivak_recorder_test_support PUBLIC Qt6::Core PRIVATE tivak_playback)
target_compile_definitions(tivak_recorder_test_support PRIVATE
    TIVAK_RECORDER="$<TARGET_FILE:tivak-recorder>")
tivak_warnings(tivak_recorder_test_support)

tivak_add_test(recorder_set_test SOURCES recorder_set_test.cpp
    LIBRARIES tivak_recorder_set tivak_sound_test_support tivak_content)
tivak_add_test(recorder_check_test SOURCES recorder_check_test.cpp
    LIBRARIES tivak_recorder_test_support tivak_sound_test_support tivak_clip_analysis
              tivak_content)
tivak_add_test(recorder_install_test SOURCES recorder_install_test.cpp
    LIBRARIES tivak_recorder_test_support tivak_sound_test_support tivak_content)
target_compile_definitions(recorder_install_test PRIVATE
    TIVAK_RECORDER="$<TARGET_FILE:tivak-recorder>")
add_dependencies(recorder_check_test tivak-recorder)
add_dependencies(recorder_install_test tivak-recorder)
set_tests_properties(recorder_check_test recorder_install_test PROPERTIES
    TIMEOUT 600 SKIP_REGULAR_EXPRESSION "NOT RUN")
