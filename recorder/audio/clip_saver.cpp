// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_saver.h"

#include "durable_file.h"

#include <cstdio>
#include <random>

namespace tivak::recorder {

namespace {

constexpr int namesTried = 4;

std::string randomTail()
{
    std::random_device device;
    const std::uint64_t value = (std::uint64_t(device()) << 32) ^ device();
    char tail[17];
    std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(value));
    return tail;
}

void removeLeftovers(const std::filesystem::path &folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (ClipSaver::isUnfinished(entry->path().filename()))
            durable::removeAbandoned(entry->path());
    }
}

} // namespace

bool ClipSaver::isUnfinished(const std::filesystem::path &file)
{
    return file.filename().string().find(unfinishedMark) != std::string::npos;
}

SaveResult ClipSaver::save(const std::filesystem::path &clip, std::span<const std::uint8_t> bytes)
{
    // An empty file under a clip's name would be a broken clip.
    if (bytes.empty())
        return {SaveProblem::Failed, "there is no clip to save"};
    std::filesystem::path folder = clip.parent_path();
    if (folder.empty())
        folder = ".";
    removeLeftovers(folder);
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        std::filesystem::path unfinished = clip;
        unfinished += std::string(unfinishedMark) + randomTail();
        if (std::optional<SaveResult> result = durable::writeAndReplace(unfinished, clip, bytes))
            return *result;
    }
    return {SaveProblem::Failed, "no unfinished file could be made beside the clip"};
}

} // namespace tivak::recorder
