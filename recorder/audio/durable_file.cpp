// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "durable_file.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tivak::recorder::durable {

#ifdef _WIN32

// A save holds its unfinished file open without sharing it until the file is complete: no other
// save can remove it meanwhile. MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the rename
// is on disk.
namespace {

SaveResult failure(DWORD error, const char *what)
{
    SaveProblem problem = SaveProblem::Failed;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        problem = SaveProblem::NoRoom;
    else if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
             error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        problem = SaveProblem::NotAllowed;
    else if (error == ERROR_PATH_NOT_FOUND)
        problem = SaveProblem::NoFolder;
    return {problem, std::string(what) + ": Windows error " + std::to_string(error)};
}

} // namespace

std::optional<SaveResult> writeAndReplace(const std::filesystem::path &unfinished,
                                          const std::filesystem::path &target,
                                          std::span<const std::uint8_t> bytes)
{
    HANDLE file = CreateFileW(unfinished.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS)
            return std::nullopt;
        return failure(error, "cannot make the new file");
    }
    const auto fail = [&](const char *what) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        DeleteFileW(unfinished.c_str());
        return failure(error, what);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return fail("cannot write the new file");
        done += written;
    }
    if (!FlushFileBuffers(file))
        return fail("cannot flush the new file to disk");
    CloseHandle(file);
    if (!MoveFileExW(unfinished.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(unfinished.c_str());
        return failure(error, "cannot put the new file in the clip's place");
    }
    return SaveResult{};
}

bool removeAbandoned(const std::filesystem::path &unfinished)
{
    // A file a save is writing is open without sharing: Windows refuses to delete it.
    return DeleteFileW(unfinished.c_str()) != 0;
}

#else

// A save holds an exclusive lock (flock) on its unfinished file from its making to its rename; a
// file that can be locked is abandoned. rename() replaces the clip in one step.
namespace {

SaveResult failure(int error, const char *what)
{
    SaveProblem problem = SaveProblem::Failed;
    if (error == ENOSPC || error == EDQUOT)
        problem = SaveProblem::NoRoom;
    else if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY)
        problem = SaveProblem::NotAllowed;
    else if (error == ENOENT || error == ENOTDIR)
        problem = SaveProblem::NoFolder;
    return {problem, std::string(what) + ": " + std::generic_category().message(error)};
}

} // namespace

std::optional<SaveResult> writeAndReplace(const std::filesystem::path &unfinished,
                                          const std::filesystem::path &target,
                                          std::span<const std::uint8_t> bytes)
{
    const int file = ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        if (errno == EEXIST)
            return std::nullopt;
        return failure(errno, "cannot make the new file");
    }
    struct stat status = {};
    if (::flock(file, LOCK_EX) != 0 || ::fstat(file, &status) != 0 || status.st_nlink == 0) {
        ::close(file); // removed as abandoned before it was locked
        return std::nullopt;
    }
    const auto fail = [&](const char *what) {
        const int error = errno;
        ::unlink(unfinished.c_str());
        ::close(file);
        return failure(error, what);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail("cannot write the new file");
        done += std::size_t(written);
    }
    if (::fsync(file) != 0)
        return fail("cannot flush the new file to disk");
    if (::rename(unfinished.c_str(), target.c_str()) != 0)
        return fail("cannot put the new file in the clip's place");
    // The rename itself is on disk once the folder is.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    ::close(file);
    return SaveResult{};
}

bool removeAbandoned(const std::filesystem::path &unfinished)
{
    const int file = ::open(unfinished.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    struct stat named = {};
    if (::flock(file, LOCK_EX | LOCK_NB) == 0 && ::fstat(file, &opened) == 0 &&
        ::lstat(unfinished.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
        removed = ::unlink(unfinished.c_str()) == 0;
    ::close(file);
    return removed;
}

#endif

} // namespace tivak::recorder::durable
