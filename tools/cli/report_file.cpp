/*
 * Gives the whole text to the platform's file replacement and turns every result but a written one
 * into a CliError.
 */
#include "cli/report_file.h"

#include "cli/cli_error.h"
#include "device_export/terminal_safe.h"
#include "platform/replace_file.h"

namespace ostrell::cli {

void WriteReportFile(const std::string& path, const std::string& text)
{
    const platform::ReplaceResult result = platform::ReplaceFileWhole(path, text);
    if (result.Written()) {
        return;
    }
    // A refusal's description continues the sentence after the path; a system error needs its own
    // verb first.
    const bool refused = result.refusal != platform::ReplaceRefusal::SystemError;
    throw CliError("the report " + ControlsAsEscapes(path) +
                   (refused ? " " : " could not be written: ") +
                   platform::DescribeReplaceRefusal(result));
}

} // namespace ostrell::cli
