#include "host_check/receive_buffer_limit.h"

namespace ostrell::platform {

// Windows grants what a socket asks for; no setting caps it.
ReceiveBufferLimit SystemReceiveBufferLimit()
{
    return {};
}

} // namespace ostrell::platform
