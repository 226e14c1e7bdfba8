/*
 * Tests the text as a whole, so one ill-formed sequence sends all of it through GB18030.
 */
#include "platform/code_page.h"

#include "platform/code_page_system.h"
#include "platform/utf8.h"

namespace ostrell::platform {

std::string DeviceTextToUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return Gb18030ToUtf8(bytes);
}

} // namespace ostrell::platform
