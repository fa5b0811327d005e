# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# For every child: what screen readers are told, the keyboard alone, windows on small and scaled
# screens, and sharp pictures on sharp screens.
tivak_add_test(accessibility_test SOURCES accessibility_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens)
tivak_add_test(keyboard_test SOURCES keyboard_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens)

# Where the windows go, on a small screen scaled to 125 % (offscreen) and on virtual screens of
# several sizes and scales with a window manager; and how hidden ones come back.
tivak_add_test(placement_test SOURCES placement_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens tivak_desktop_test_support)
target_compile_definitions(placement_test PRIVATE TIVAK_EXECUTABLE="$<TARGET_FILE:tivak>")
add_dependencies(placement_test tivak)
# A netbook's screen of 1280 x 720 at 125 %.
tivak_offscreen_screen(small_screen netbook 1024 576 1.25)
set_tests_properties(placement_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${small_screen}"
    SKIP_REGULAR_EXPRESSION "NOT RUN" TIMEOUT 180)

# Sharp pictures on a screen of twice the pixel density (offscreen).
tivak_add_test(sharp_screen_test SOURCES sharp_screen_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens)
tivak_offscreen_screen(sharp_screen sharp 1920 1080 2)
set_tests_properties(sharp_screen_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${sharp_screen}")

# The whole book from the keyboard alone, on a virtual display, heard through a sound server.
tivak_add_test(keyboard_walk_test SOURCES keyboard_walk_test.cpp support/private_mnt.h
    LIBRARIES tivak_desktop_test_support tivak_sound_test_support)
target_compile_definitions(keyboard_walk_test PRIVATE TIVAK_EXECUTABLE="$<TARGET_FILE:tivak>")
add_dependencies(keyboard_walk_test tivak)
set_tests_properties(keyboard_walk_test PROPERTIES TIMEOUT 180 SKIP_REGULAR_EXPRESSION "NOT RUN")
