// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "process_status.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tivak::bench {

namespace {

std::string procFile(pid_t pid, const char *name)
{
    return (pid == 0 ? std::string("/proc/self/") : "/proc/" + std::to_string(pid) + "/") + name;
}

// Reads "Field:   value" lines; true when every wanted field was there.
bool readMemory(pid_t pid, ProcessStatus &figures)
{
    std::ifstream rollup(procFile(pid, "smaps_rollup"));
    bool sawResident = false, sawProportional = false;
    for (std::string field; rollup >> field;) {
        double kilobytes = 0;
        if (field == "Rss:" && rollup >> kilobytes) {
            figures.residentMiB = kilobytes / 1024.0;
            sawResident = true;
        } else if (field == "Pss:" && rollup >> kilobytes) {
            figures.proportionalMiB = kilobytes / 1024.0;
            sawProportional = true;
        }
    }
    return sawResident && sawProportional;
}

bool readThreads(pid_t pid, ProcessStatus &figures)
{
    std::ifstream status(procFile(pid, "status"));
    for (std::string field; status >> field;) {
        if (field == "Threads:")
            return bool(status >> figures.threads);
    }
    return false;
}

// Fields 14 and 15 of /proc/<pid>/stat, in clock ticks; the name in field 2 may hold spaces, so
// the fields are counted from its closing parenthesis.
bool readProcessorTime(pid_t pid, ProcessStatus &figures)
{
    std::ifstream stat(procFile(pid, "stat"));
    std::string line;
    std::getline(stat, line);
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    double user = 0, system = 0;
    if (!(fields >> user >> system))
        return false;
    figures.cpuSeconds = (user + system) / double(sysconf(_SC_CLK_TCK));
    return true;
}

// The parent of every running process.
std::multimap<pid_t, pid_t> childrenByParent()
{
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent)
            children.emplace(parent, pid_t(std::stoi(name)));
    }
    return children;
}

} // namespace

std::optional<ProcessStatus> processTreeStatus(pid_t pid)
{
    std::optional<ProcessStatus> total = processStatus(pid);
    if (!total)
        return std::nullopt;
    const std::multimap<pid_t, pid_t> children = childrenByParent();
    std::vector<pid_t> waiting;
    for (auto [child, end] = children.equal_range(pid); child != end; ++child)
        waiting.push_back(child->second);
    while (!waiting.empty()) {
        const pid_t next = waiting.back();
        waiting.pop_back();
        if (const std::optional<ProcessStatus> one = processStatus(next)) {
            total->residentMiB += one->residentMiB;
            total->proportionalMiB += one->proportionalMiB;
            total->threads += one->threads;
            total->cpuSeconds += one->cpuSeconds;
        }
        for (auto [child, end] = children.equal_range(next); child != end; ++child)
            waiting.push_back(child->second);
    }
    return total;
}

std::optional<ProcessStatus> processStatus(pid_t pid)
{
    ProcessStatus figures;
    // A process that has become a zombie no longer has memory figures.
    if (!readMemory(pid, figures) || !readThreads(pid, figures) || !readProcessorTime(pid, figures))
        return std::nullopt;
    return figures;
}

} // namespace tivak::bench
