// What keeps a command from running twice or late: the ids an agent has
// already taken (bounded, oldest forgotten first), and the message expiry
// every command must carry. A command queued at the broker through an outage
// expires there; one that reaches the agent is run only while its time
// lasts, counted from its arrival.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ostrell::sites {

// A console's commands expire after this long unless it says otherwise.
inline constexpr std::uint32_t kDefaultExpiryS = 60;
// The longest expiry an agent accepts: a command may not wait for hours.
inline constexpr std::uint32_t kMaxExpiryS = 3600;
inline constexpr std::size_t kRememberedIds = 4096;

class SeenCommandIds
{
public:
    explicit SeenCommandIds(std::size_t bound = kRememberedIds) : m_bound(bound) {}

    // True the first time an id is taken; false for a repeat.
    bool Take(std::string_view id);

private:
    std::size_t m_bound;
    std::set<std::string, std::less<>> m_ids;
    std::deque<std::string> m_order;
};

// Why a command's message expiry (its remaining seconds as the broker hands
// it over; nullopt when it carries none) refuses it; nullopt when it is fine.
std::optional<std::string> ExpiryFault(std::optional<std::uint32_t> expiryS);

using Clock = std::chrono::steady_clock;

// The moment after which the command must not be acted on.
Clock::time_point Deadline(Clock::time_point arrival, std::uint32_t expiryS);

} // namespace ostrell::sites
