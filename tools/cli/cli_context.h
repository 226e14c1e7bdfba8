// What a command needs from outside: the way to the devices, the output
// streams, the password sources, the pause between batch commands, the
// host the doctor checks, the files of the plan commands, and the signals and
// clocks of a long run.
#pragma once

#include "cli/device_link.h"
#include "cli/doctor_host.h"
#include "cli/password_source.h"
#include "site_plan/plan_reader.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace ostrell::cli {

struct CliContext
{
    DeviceLink& link;
    std::ostream& out;
    std::ostream& err;
    // Environment and terminal; --password-file is added from the command line.
    PasswordSources passwordSources;
    std::function<void(std::uint32_t ms)> pause;
    DoctorHost doctorHost = {};
    // Reading a plan file and writing a report file (the latter raises
    // CliError when the file cannot be written). The program gives the file
    // system's; without them the plan commands refuse to run.
    std::function<PlanReadResult(const std::string& path)> readPlan = {};
    std::function<void(const std::string& path, const std::string& text)> writeReport = {};
    // For the commands that run until stopped (watch): starts catching the
    // user's interrupt, and tells whether it came. Empty: never interrupted.
    std::function<void()> catchInterrupts = {};
    std::function<bool()> interrupted = {};
    // The time events are stamped with.
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
    // The clock that time limits (--confirm, --verify-timeout) are measured by.
    std::function<std::chrono::steady_clock::time_point()> steadyNow = [] {
        return std::chrono::steady_clock::now();
    };
    // Set by a command whose output's reader went away (a closed pipe): the
    // program then ends quietly with the command's status.
    bool outputClosed = false;
};

} // namespace ostrell::cli
