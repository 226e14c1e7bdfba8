// Carrying out one command on the agent's segment, by the rules the
// command-line tool applies: the device is looked for first (a search that
// ends as soon as its MAC answers), a MAC heard in two ways gets nothing,
// the addresses that go out pass the address rule, nothing is sent once the
// command's time is over, and with "confirm" searches follow until the
// device shows the change or the time is up. Each step is answered.
#pragma once

#include "discovery/commands.h"
#include "discovery/search.h"
#include "sites/command_guard.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ostrell::sites {

// The segment as a command sees it; the agent's is the discovery engine,
// tests use a fake.
class SegmentLink
{
public:
    virtual ~SegmentLink() = default;
    // A search on the agent's interface(s) that ends as soon as `endsSearch`
    // says so for a device as it arrives. The outcome says why it did not run.
    virtual SearchResult Search(std::function<bool(const FoundDevice&)> endsSearch) = 0;
    virtual SendOutcome SendSetNetwork(std::string_view mac,
                                       std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                       const Credentials& credentials) = 0;
    virtual SendOutcome SendFactoryReset(std::string_view mac, const Credentials& credentials) = 0;
    virtual SendOutcome SendReboot(std::string_view mac, const Credentials& credentials) = 0;
};

using AnswerSink = std::function<void(AnswerState state, const std::string& reason)>;

// Runs a set, reset or reboot (search is the agent's own cycle; batch below). Answers
// Sent then Confirmed / NotConfirmed, or Refused with the reason; wipes the
// password once it went out.
void RunDeviceCommand(SiteCommand& command, SegmentLink& link, Clock::time_point deadline,
                      const std::function<Clock::time_point()>& now, const AnswerSink& answer);

// One answer of a batch: about one device (its MAC as the command listed
// it), or about the whole command when `mac` is empty.
using BatchAnswerSink =
    std::function<void(AnswerState state, const std::string& mac, const std::string& reason)>;

// Runs a batch as the command-line tool does: every listed device must
// answer one search (one device each, no MAC conflict, no device named twice
// by letter case) before the first command leaves; device i then gets
// begin + i and the gateway (or DHCP on), with a pause after each command,
// and devices past the end get nothing. Each device is answered Sent (then
// Confirmed / NotConfirmed) or Refused with the reason; the last answer is
// the whole command's: Sent, Confirmed, NotConfirmed when a change did not
// show, or Refused when a command could not be sent (or nothing was).
void RunBatchCommand(SiteCommand& command, SegmentLink& link, Clock::time_point deadline,
                     const std::function<Clock::time_point()>& now,
                     const std::function<void(std::chrono::milliseconds)>& pause,
                     const BatchAnswerSink& answer);

} // namespace ostrell::sites
