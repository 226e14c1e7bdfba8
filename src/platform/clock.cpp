/*
 * Builds both primitives on the standard library; the steady clock keeps intervals unaffected by
 * changes to the system time.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace ostrell::platform {

std::uint32_t TickCountMs()
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(now);
}

void SleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace ostrell::platform
