/*
 * Pairs the cap's name with its value from the real /proc; the name stays even when the value is
 * unreadable.
 */
#include "platform/receive_buffer_limit.h"

namespace ostrell::platform {

ReceiveBufferLimit SystemReceiveBufferLimit()
{
    return {"net.core.rmem_max", ReadRmemMax("/proc")};
}

} // namespace ostrell::platform
