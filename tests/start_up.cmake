# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Which window system the program asks for (what it says when it cannot open its windows is
# tested on the real program, in whole_program.cmake).
tivak_add_test(window_system_choice_test SOURCES window_system_choice_test.cpp
    LIBRARIES tivak_start)
