// The plan commands' files on the real file system.
#pragma once

#include "site_plan/plan_reader.h"

#include <string>

namespace ostrell::cli {

// Writes the whole text to `path` as a new file that takes the name's place
// (never through a symbolic link, never onto a pipe or device); CliError
// naming the file and the reason when it cannot, the old file then as it was.
void WriteReportFile(const std::string& path, const std::string& text);

} // namespace ostrell::cli
