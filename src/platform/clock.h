// Millisecond clock and sleep, the two timing primitives the engine and the
// dialogs rely on. Kept here so the rest of the code never names a platform API.
#pragma once

#include <cstdint>

namespace ostrell::platform {

// Milliseconds from an arbitrary start, wrapping at 2^32 like the Windows tick
// count; callers subtract in unsigned 32-bit arithmetic.
std::uint32_t TickCountMs();

// Blocks the calling thread for at least `ms` milliseconds.
void SleepMs(std::uint32_t ms);

} // namespace ostrell::platform
