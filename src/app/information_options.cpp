/*
 * Scans the arguments for a version or help request, writes the answer to the given stream and
 * returns the exit status that main then ends with.
 */
#include "app/information_options.h"

#include "version.h"

#include <cstdlib>
#include <string_view>

namespace ostrell {

std::optional<int> AnswerInformationOption(std::span<char* const> arguments, std::ostream& out)
{
    // The first match decides: "--help --version" prints only the help. Matching is exact, so
    // "--version=1" is passed over.
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        if (text == "--version") {
            out << "ostrell " << kVersion << '\n';
            return EXIT_SUCCESS;
        }
        if (text == "--help" || text == "-h") {
            out << "Usage: ostrell [--version] [--help] [Qt options such as -platform NAME]\n"
                   "\n"
                   "Finds network appliances on the local segment, lists them and changes\n"
                   "their network settings. Settings: ~/.config/Brenmoor/ostrell.conf.\n"
                   "See ostrell(1).\n";
            return EXIT_SUCCESS;
        }
    }
    return std::nullopt;
}

} // namespace ostrell
