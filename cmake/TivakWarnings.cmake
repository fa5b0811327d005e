# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings in the program's own code (not in generated or third-party code). The presets and CI
# make them errors; a packager's build, with another compiler or other flags, only reports them.
option(TIVAK_WARNINGS_AS_ERRORS "Treat warnings in the program's own code as errors" OFF)

function(tivak_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion)
    endif()
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${TIVAK_WARNINGS_AS_ERRORS})
endfunction()
