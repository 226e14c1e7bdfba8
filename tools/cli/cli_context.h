// What a command needs from outside: the way to the devices, the output
// streams, the password sources, the pause between batch commands and the
// host the doctor checks.
#pragma once

#include "cli/device_link.h"
#include "cli/doctor_host.h"
#include "cli/password_source.h"

#include <cstdint>
#include <functional>
#include <ostream>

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
};

} // namespace ostrell::cli
