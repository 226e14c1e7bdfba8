/*
 * Refuses repeated command ids and unusable expiries, and works out the moment a command lapses.
 */
#include "sites/command_guard.h"

namespace ostrell::sites {

bool SeenCommandIds::Take(std::string_view id)
{
    if (m_ids.contains(id)) {
        return false;
    }
    // With a bound of 0 nothing is remembered; going on would take the front of an empty queue.
    if (m_bound == 0) {
        return true;
    }
    // The set and the queue hold the same ids, so the oldest leaves both before the new one
    // enters.
    if (m_order.size() == m_bound) {
        m_ids.erase(m_order.front());
        m_order.pop_front();
    }
    m_ids.emplace(id);
    m_order.emplace_back(id);
    return true;
}

std::optional<std::string> ExpiryFault(std::optional<std::uint32_t> expiryS)
{
    if (!expiryS) {
        return "the command carries no message expiry";
    }
    if (*expiryS == 0) {
        return "the command has expired";
    }
    if (*expiryS > kMaxExpiryS) {
        return "the command's expiry of " + std::to_string(*expiryS) + " s is longer than " +
               std::to_string(kMaxExpiryS) + " s";
    }
    return std::nullopt;
}

Clock::time_point Deadline(Clock::time_point arrival, std::uint32_t expiryS)
{
    return arrival + std::chrono::seconds(expiryS);
}

} // namespace ostrell::sites
