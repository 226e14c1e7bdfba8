// What the doctor asks of the host besides the search: its interfaces and
// the checks on them. The real one reads this machine; tests pass their own,
// and a context without one (fuzzing) has the doctor refuse to run.
#pragma once

#include "diagnosis/host_findings.h"
#include "host_check/host_interfaces.h"

#include <functional>
#include <vector>

namespace ostrell::cli {

struct DoctorHost
{
    std::function<std::vector<platform::HostInterface>()> listInterfaces;
    std::function<diagnosis::HostFindings(std::vector<platform::HostInterface>)> gatherFindings;
};

DoctorHost RealDoctorHost();

} // namespace ostrell::cli
