#include "platform/console_streams.h"

namespace ostrell::platform {

// A terminal here takes the UTF-8 bytes themselves: nothing to redirect.
struct ConsoleStreams::Redirects
{};

ConsoleStreams::ConsoleStreams() = default;
ConsoleStreams::~ConsoleStreams() = default;

} // namespace ostrell::platform
