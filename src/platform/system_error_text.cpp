/*
 * Looks the number up as a POSIX errno value.
 */
#include "platform/system_error_text.h"

#include <system_error>

namespace ostrell::platform {

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}

} // namespace ostrell::platform
