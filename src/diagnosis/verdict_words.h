// The verdicts and the whole report in words, for the doctor and the window
// alike: each sentence is a key of the language tables. ostrell-cli says them
// in English with system texts as written (VerdictWords, HolderWords in
// verdict.h); the Diagnose dialog says them in the current language with
// system names, rules and notes as data (IsolatedDeviceText).
#pragma once

#include "diagnosis/doctor_report.h"

#include <string>

namespace ostrell::diagnosis {

// One verdict in the current language, with the same findings as VerdictWords.
std::string VerdictUiWords(const Verdict& verdict);

// The whole report in the current language as plain UTF-8 lines: the host's
// findings, each interface's findings, counters and verdict, the host's verdicts.
std::string DiagnosisUiText(const DoctorReport& report);

} // namespace ostrell::diagnosis
