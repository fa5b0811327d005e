// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <sys/types.h>

namespace tivak::bench {

// How much memory a running process holds, how many threads it runs and how much processor time
// it has used, as the kernel counts them: resident and proportional set size from
// /proc/<pid>/smaps_rollup (the proportional size shares each page among the processes that map
// it, so that shared libraries and buffers shared with the X server are not counted whole),
// threads from /proc/<pid>/status, user and system time of all its threads from /proc/<pid>/stat.
struct ProcessStatus
{
    double residentMiB = 0.0;
    double proportionalMiB = 0.0;
    int threads = 0;
    double cpuSeconds = 0.0;
};

// The status of the process with that id, or of this process when the id is 0; none when the
// process is gone.
std::optional<ProcessStatus> processStatus(pid_t pid = 0);
// The same, summed over the process and every process it started that still runs (a program may
// do its work in a child); none when the process itself is gone.
std::optional<ProcessStatus> processTreeStatus(pid_t pid);

} // namespace tivak::bench
