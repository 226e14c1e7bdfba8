// The system's own words for an error number, for messages to the user.
#pragma once

#include <string>

namespace ostrell::platform {

std::string SystemErrorText(int error);

} // namespace ostrell::platform
