// After its connection ends, an agent looks at its site's retained birth
// under a client id of its own before it takes the site's client id back.
// Mosquitto 2.0 closes the connection of a client whose id another client
// took without saying why (no DISCONNECT with reason 0x8E reaches the old
// client), so a second agent shows only by its birth. Taking the id back
// blindly would throw the newer agent out in turn, and the two would flap.
#pragma once

#include "sites/paho_session.h"

#include <chrono>
#include <string>
#include <string_view>

namespace ostrell::agent {

// Long enough for a newer agent's birth to follow its connection (it is
// published right after the subscription to its commands).
inline constexpr std::chrono::seconds kTakeoverLook{2};

// True for an online birth that is not `ownBirth`, the payload this agent
// published last: every birth carries the agent's start to the millisecond
// and its connection count, so another agent's never equals it.
bool IsAnotherAgentsBirth(std::string_view payload, std::string_view ownBirth);

enum class TakeoverLook
{
    NoOtherAgent, // or the broker could not be reached: nothing to tell
    AnotherAgentServes,
    // The broker refused the subscription to the agent's own birth.
    // Mosquitto 2.0 grants it whatever the ACL and delivers nothing instead,
    // which cannot be told from no other agent.
    NotAllowed,
};

// Connects with `settings` (its client id must differ from the agent's) and
// watches the site's birth topic for up to `look`.
TakeoverLook LookForAnotherAgent(const sites::SessionSettings& settings, const std::string& site,
                                 const std::string& ownBirth, std::chrono::milliseconds look);

} // namespace ostrell::agent
