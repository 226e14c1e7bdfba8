// What an agent publishes about its site, as JSON: its birth and its will on
// the agent topic, one state per device, the watch events, and its answers
// to commands. No payload ever carries a password.
#pragma once

#include "device_export/device_record.h"
#include "device_export/watch_events.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::sites {

// The agent's birth. bdSeq counts the agent's connections: its will carries
// the same number, so a will that arrives late is told apart from a newer
// agent's birth.
struct Birth
{
    std::uint64_t bdSeq = 0;
    std::string version;
    std::vector<std::string> interfaces;
    std::uint32_t everyS = 0;
    std::string started; // Timestamp()
    // When this connection began (Timestamp()): the console's "last birth".
    std::string connected{};
};

std::string BirthJson(const Birth& birth);
// {"state": "offline", "bd_seq": N}
std::string WillJson(std::uint64_t bdSeq);

// A device as the agent last saw it: the CLI's JSON keys, then "present"
// (false once it left), "first_seen" and "last_seen" (Timestamp()).
struct DeviceState
{
    DeviceRecord record;
    bool present = true;
    std::string firstSeen;
    std::string lastSeen;

    bool operator==(const DeviceState&) const = default;
};

std::string DeviceStateJson(const DeviceState& state);

// One watch event with "seq" first, counting up per connection.
std::string EventJson(std::uint64_t seq, const std::string& stamp, const WatchEvent& event);

// The states of a command's answer, in the order they may come.
enum class AnswerState
{
    Accepted,
    Sent,
    Confirmed,
    NotConfirmed,
    Refused,
};

std::string_view AnswerWord(AnswerState state);

// {"id": ..., "state": ..., "mac": ..., "reason": ...}; no "reason" when it
// is empty, and "mac" only in a batch's answer about one of its devices.
std::string AnswerJson(std::string_view id, AnswerState state, std::string_view reason = {},
                       std::string_view mac = {});

} // namespace ostrell::sites
