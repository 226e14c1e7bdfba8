// What a long-running process holds, read from /proc/self: open descriptors,
// threads and resident memory. For the endurance benchmarks (Linux only).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace ostrell::bench {

struct ProcessFigures
{
    long descriptors = -1;
    long threads = -1;
    long residentKiB = -1;
    long peakResidentKiB = -1; // the most the process has held so far
};

inline ProcessFigures ReadProcessFigures()
{
    ProcessFigures figures;
    std::error_code failure;
    long descriptors = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", failure);
         !failure && it != std::filesystem::directory_iterator(); it.increment(failure)) {
        ++descriptors;
    }
    // The directory listing itself holds one descriptor while it runs.
    figures.descriptors = failure ? -1 : descriptors - 1;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:") {
            status >> figures.threads;
        } else if (key == "VmRSS:") {
            status >> figures.residentKiB;
        } else if (key == "VmHWM:") {
            status >> figures.peakResidentKiB;
        }
        status.ignore(1 << 16, '\n');
    }
    return figures;
}

} // namespace ostrell::bench
