// The plan commands' files on the real file system.
#pragma once

#include "site_plan/plan_reader.h"

#include <string>

namespace ostrell::cli {

// Writes the whole text to `path` (created or emptied); CliError naming the
// file and the system's reason when it cannot.
void WriteReportFile(const std::string& path, const std::string& text);

} // namespace ostrell::cli
