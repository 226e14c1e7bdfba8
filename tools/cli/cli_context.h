// What a command needs from outside: the way to the devices, the output
// streams, the password sources, the pause between batch commands, the
// host the doctor checks and the files of the plan commands.
#pragma once

#include "cli/device_link.h"
#include "cli/doctor_host.h"
#include "cli/password_source.h"
#include "site_plan/plan_reader.h"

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
};

} // namespace ostrell::cli
