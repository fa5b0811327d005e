// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picture_asset.h"

#include <QResource>
#include <array>

namespace tivak {
namespace {

struct StoredFile
{
    const char *path;
    const char *doubleSizePath; // after Qt's naming of high-resolution files: "name@2x.ext"
    PictureFormat format;
};

// Indexed by PictureRole. The files are embedded uncompressed, so their bytes can be shared.
constexpr auto storedFiles = std::to_array<StoredFile>({
    {":/assets/start.jpg", ":/assets/start@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page1.jpg", ":/assets/page1@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page2.jpg", ":/assets/page2@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page3.jpg", ":/assets/page3@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page4.jpg", ":/assets/page4@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page5.jpg", ":/assets/page5@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page6.jpg", ":/assets/page6@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page7.jpg", ":/assets/page7@2x.jpg", PictureFormat::Jpeg},
    {":/assets/page8.jpg", ":/assets/page8@2x.jpg", PictureFormat::Jpeg},
    {":/assets/credits.jpg", ":/assets/credits@2x.jpg", PictureFormat::Jpeg},
    {":/assets/farm_group.jpg", ":/assets/farm_group@2x.jpg", PictureFormat::Jpeg},
    {":/assets/farmyard.jpg", ":/assets/farmyard@2x.jpg", PictureFormat::Jpeg},
    {":/assets/application.ico", nullptr, PictureFormat::Icon},
    {":/assets/page_window.ico", nullptr, PictureFormat::Icon},
    {":/assets/about_window.ico", nullptr, PictureFormat::Icon},
    {":/assets/start_glyph.ico", ":/assets/start_glyph@2x.ico", PictureFormat::Icon},
    {":/assets/speaker_glyph.ico", ":/assets/speaker_glyph@2x.ico", PictureFormat::Icon},
    {":/assets/next_glyph.ico", ":/assets/next_glyph@2x.ico", PictureFormat::Icon},
    {":/assets/previous_glyph.ico", ":/assets/previous_glyph@2x.ico", PictureFormat::Icon},
    {":/assets/close_glyph.ico", ":/assets/close_glyph@2x.ico", PictureFormat::Icon},
});
static_assert(storedFiles.size() == pictureRoleCount, "one stored file for every role");

PictureAsset embedded(const char *path, PictureFormat format)
{
    const QResource resource(QString::fromLatin1(path));
    const auto *data = reinterpret_cast<const char *>(resource.data());
    return {QByteArray::fromRawData(data, static_cast<qsizetype>(resource.size())), format};
}

} // namespace

PictureAsset pictureAsset(PictureRole role)
{
    const auto index = static_cast<std::size_t>(role);
    if (index >= storedFiles.size())
        return {{}, PictureFormat::Jpeg}; // no such role: nothing to show
    const StoredFile &file = storedFiles[index];
    return embedded(file.path, file.format);
}

std::optional<PictureAsset> doubleSizeAsset(PictureRole role)
{
    const auto index = static_cast<std::size_t>(role);
    if (index >= storedFiles.size())
        return std::nullopt;
    const StoredFile &file = storedFiles[index];
    if (!file.doubleSizePath)
        return std::nullopt;
    return embedded(file.doubleSizePath, file.format);
}

} // namespace tivak
