// The options the desktop program answers itself: --version and --help. They
// are answered before Qt starts, so they need no display and nothing is sent.
#pragma once

#include <optional>
#include <ostream>
#include <span>

namespace ostrell {

// The exit status when the arguments (program name excluded) ask for the
// version or the help, which is then written to `out`; nullopt otherwise, and
// every argument is left to Qt (-platform, -style and the like).
std::optional<int> AnswerInformationOption(std::span<char* const> arguments, std::ostream& out);

} // namespace ostrell
