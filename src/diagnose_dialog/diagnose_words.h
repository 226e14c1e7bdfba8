// The diagnosis in the current language, as the dialog shows it: the host's
// findings, each interface's findings, counters and verdict, and the host's
// verdicts. System names, rules and numbers go in as data, shown as written
// (IsolatedDeviceText); the words around them come from the language tables.
#pragma once

#include "diagnosis/doctor_report.h"

#include <string>

namespace ostrell {

// One verdict, the same findings the doctor's English words carry.
std::string VerdictUiWords(const diagnosis::Verdict& verdict);

// The whole report as plain UTF-8 lines.
std::string DiagnosisUiText(const diagnosis::DoctorReport& report);

} // namespace ostrell
