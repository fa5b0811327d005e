# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages (cpack --preset package): "tivak", the program with its desktop files,
# "tivak-demo-recordings", spoken names and an intro tune in the book's data folder, which tivak
# recommends, and "tivak-recorder", with which a family records the names in their own voice. Together, "apt-get install ./tivak_*.deb ./tivak-demo-recordings_*.deb" on Debian 12
# gives a book that speaks from the menu. The program looks for its recordings in the data folder
# it was built for, so packages are made from a build installed into /usr (the preset "package").
set(TIVAK_MAINTAINER "The tîvak developers <developers@tivak.org>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tivak)
set(CPACK_PACKAGE_VENDOR "The tîvak developers")
set(CPACK_PACKAGE_CONTACT "${TIVAK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIVAK_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake")
set(TIVAK_PACKAGE_PREFIX /usr)
configure_file(cpack_project_config.cmake.in cpack_project_config.cmake @ONLY)

# One package per component; nothing else is installed into them.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program demo-recordings)
if(TARGET tivak-recorder)
    list(APPEND CPACK_COMPONENTS_ALL recorder)
endif()

# The book. dpkg-shlibdeps finds the libraries the executable links (Qt 6 Widgets and Gui,
# GStreamer, the C++ run time). What is loaded at run time has to be named here. Qt's X11 platform
# plugin comes with libqt6gui6 on Debian 12, which the executable links. playbin needs the
# typefinders and decodebin (base), the MP4 demuxer (good), an AAC decoder (faad from bad, which
# the book prefers for being far lighter, or else libav's) and the sound server sink (pulseaudio,
# which PipeWire desktops serve as well). The caption fonts are recommended: without them a
# stand-in font is used.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tivak)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad | gstreamer1.0-libav, gstreamer1.0-pulseaudio")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS
    "tivak-demo-recordings, fonts-texgyre | fonts-urw-base35")
# The first line of each description is its synopsis; Debian wants lines of at most 80 columns.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION [=[
talking picture book of animal names for children
tîvak is a picture book that talks: a start screen with a title picture and
a looping intro tune, then eight pages of cartoon animals with their names
lettered beside them. A speaker button next to each animal says its name;
next and previous buttons, or the arrow keys, turn the pages.
.
The book plays recordings from its data folder, /usr/share/tivak: the package
tivak-demo-recordings puts spoken names and an intro tune there. It also
finds a Windows installation of the book under /mnt, as Windows Subsystem
for Linux shows drives C: and D:.]=])

# The demo recordings: data only, for any architecture, of no use without the book but needing
# nothing to be installed.
set(CPACK_DEBIAN_DEMO-RECORDINGS_PACKAGE_NAME tivak-demo-recordings)
set(CPACK_DEBIAN_DEMO-RECORDINGS_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEMO-RECORDINGS_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEMO-RECORDINGS_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_DEMO-RECORDINGS_PACKAGE_ENHANCES tivak)
set(CPACK_DEBIAN_DEMO-RECORDINGS_DESCRIPTION [=[
spoken animal names and intro tune for the tîvak picture book
The recordings the tîvak picture book plays: the English name of each of its
33 animals, spoken by the Festival speech synthesiser, and a short intro tune
that loops while the book is open. They are installed in /usr/share/tivak,
where the book looks for its recordings.
.
To use recordings of your own, remove this package and put yours in that
folder under the same names.]=])

# The recorder. dpkg-shlibdeps finds Qt Core, FFmpeg's libraries and libebur128; pkexec and polkit's
# daemon are what asks for an administrator's rights for its helper.
set(CPACK_DEBIAN_RECORDER_PACKAGE_NAME tivak-recorder)
set(CPACK_DEBIAN_RECORDER_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RECORDER_PACKAGE_DEPENDS "pkexec, polkitd")
set(CPACK_DEBIAN_RECORDER_PACKAGE_RECOMMENDS "tivak")
set(CPACK_DEBIAN_RECORDER_DESCRIPTION [=[
records the tîvak picture book's animal names in your own voice
tîvak recorder keeps a family's own recordings of the 34 clips of the tîvak
picture book (the intro tune and the name of each of its 33 animals), checks
where the book finds each clip, and puts the family's set into the book in
place of the demo recordings, asking for an administrator through pkexec.
.
The demo clips are set aside with local dpkg diversions, so that installing,
upgrading or removing the book's packages never touches the family's
recordings; taking them out again brings the demo recordings back.]=])

include(CPack)
