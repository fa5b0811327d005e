# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads variant, which
# the C++ standard library's threads need). Used for the Windows Qt and for Tivak.exe; see
# tools/windows/build.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIVAK_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIVAK_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIVAK_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${TIVAK_MINGW_TARGET}-windres)

# Libraries and headers come from the MinGW-w64 tree (and from folders given in
# CMAKE_FIND_ROOT_PATH, such as the Windows Qt), never from the Linux system; programs run here.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TIVAK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
