// The doctor's report as ostrell-cli prints it: an aligned table with the
// verdicts in words for people, or one JSON object for scripts.
#pragma once

#include "diagnosis/doctor_report.h"

#include <chrono>
#include <string>

namespace ostrell::cli {

std::string FormatDoctorTable(const diagnosis::DoctorReport& report);
std::string FormatDoctorJson(const diagnosis::DoctorReport& report,
                             std::chrono::milliseconds elapsed);

} // namespace ostrell::cli
