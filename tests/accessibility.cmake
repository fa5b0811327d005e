# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# For every child: what screen readers are told, the keyboard alone, windows on small and scaled
# screens, and sharp pictures on sharp screens.
tivak_add_test(accessibility_test SOURCES accessibility_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens)
tivak_add_test(keyboard_test SOURCES keyboard_test.cpp support/whole_book.h
    LIBRARIES tivak_start tivak_screens)
