# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The built-in pictures and icons.
tivak_add_test(picture_asset_test
    SOURCES picture_asset_test.cpp
    LIBRARIES tivak_assets tivak_content Qt6::Gui)
