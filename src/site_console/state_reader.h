// What a console reads from the broker, every payload checked before it is
// believed: an agent's birth or will, a device's state, a watch event and a
// command's answer. A payload is bounded in size and nesting, every field
// the console uses must be there with its type and within its size, and
// anything else is refused with the reason. Fields it does not know are
// passed over, so that a newer agent's additions do not blind an older
// console.
#pragma once

#include "device_export/watch_events.h"
#include "sites/site_payloads.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrell::site_console {

// A device state is well under 2 KiB even with every text escaped; an event
// holds a state and its changes.
inline constexpr std::size_t kMaxStatePayloadBytes = 16384;
inline constexpr std::size_t kMaxNesting = 4;
// Texts: a device's fields are short on the wire, an answer's reason a line.
inline constexpr std::size_t kMaxTextBytes = 256;
inline constexpr std::size_t kMaxReasonBytes = 1024;
inline constexpr std::size_t kMaxInterfaces = 64;

struct ReadFault
{
    std::string reason;
};

// The agent topic's payload: a birth (online) or a will (offline).
struct AgentReport
{
    bool online = false;
    std::uint64_t bdSeq = 0;
    // The rest comes with a birth only.
    std::string version;
    std::vector<std::string> interfaces;
    std::uint32_t everyS = 0;
    std::string started;
    // When this connection began; empty from an agent that does not say.
    std::string connected;

    bool operator==(const AgentReport&) const = default;
};

std::variant<AgentReport, ReadFault> ReadAgentReport(std::string_view payload);

// A device topic's payload. The record's marks are those the agent's JSON
// carries: a wrong subnet (without the prefix, which the JSON does not
// hold) and a MAC conflict. Address conflicts are the reader's to work out
// among a site's present devices, since a state published earlier may no
// longer be true of its neighbours.
std::variant<sites::DeviceState, ReadFault> ReadDeviceState(std::string_view payload);

// One event of a site's watch, its fields as the agent's watch gave them.
struct EventReport
{
    std::uint64_t seq = 0;
    std::string time;
    WatchEvent event;
};

std::variant<EventReport, ReadFault> ReadEventReport(std::string_view payload);

struct AnswerReport
{
    std::string id;
    sites::AnswerState state = sites::AnswerState::Accepted;
    std::string reason;
    // The device a step of a command to several devices is about; empty
    // when the answer is about the whole command.
    std::string mac;
};

std::variant<AnswerReport, ReadFault> ReadAnswerReport(std::string_view payload);

} // namespace ostrell::site_console
