// A whole diagnosis: the findings, the search and the verdicts drawn from
// them, as the doctor prints them and the window shows them.
#pragma once

#include "diagnosis/host_findings.h"
#include "diagnosis/verdict.h"

#include <string_view>
#include <vector>

namespace ostrell::diagnosis {

struct DoctorReport
{
    HostFindings findings;
    SearchRun search;
    std::vector<Verdict> interfaceVerdicts; // in the order of findings.interfaces
    std::vector<Verdict> hostVerdicts;

    // Some interface found devices: the doctor's success.
    bool AnyDevices() const;
    std::size_t DevicesFound() const;
};

DoctorReport MakeDoctorReport(HostFindings findings, SearchRun search);

// A verdict kind as a word for scripts: "devices_answered", "firewall_blocks".
std::string_view VerdictKindWord(VerdictKind kind);

} // namespace ostrell::diagnosis
