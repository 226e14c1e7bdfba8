// A console's commands to the sites' agents and how each is getting on. A
// command goes to ostrell/v1/<site>/command with this console's response
// topic there, a correlation that ties its answers to it, and a message
// expiry, so that the broker drops it rather than deliver it late. Its
// answers come as accepted, sent, then confirmed or not confirmed (when it
// asked for confirmation), or refused with the reason. A command whose
// agent says nothing in time has no answer: the first word must come within
// the expiry, "sent" (or the end) before the agent's own deadline and the
// search before sending are over, and the end of a confirmation once its
// seconds are over.
#pragma once

#include "site_console/state_reader.h"
#include "sites/command_guard.h"
#include "sites/mqtt_link.h"
#include "sites/site_command.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::site_console {

using Clock = std::chrono::steady_clock;

// For the message on its way to the agent and back.
inline constexpr std::chrono::seconds kFirstAnswerGrace{1};
// Beyond the expiry (after which the agent refuses to send) and a
// confirmation: an agent's search before sending, and its last answer's way.
inline constexpr std::chrono::seconds kAnswerGrace{5};

enum class FollowState
{
    Waiting,
    Finished, // its last answer came
    NoAnswer, // its agent fell silent
};

struct CommandProgress
{
    std::string site;
    std::string id;
    std::optional<std::uint32_t> confirmS;
    std::uint32_t expiryS = sites::kDefaultExpiryS;
    Clock::time_point sentAt;
    std::vector<AnswerReport> answers;
    // When the answers so far stop being enough.
    Clock::time_point answerBy;
    bool finished = false;
};

class CommandFollow
{
public:
    // `newId` gives a fresh command id (random in the program, fixed in tests).
    CommandFollow(std::string console, std::function<std::string()> newId);

    // The message that carries `command` to `site`'s agent; the command's
    // id is set here and it is followed from `now`.
    sites::MqttMessage Prepare(const std::string& site, sites::SiteCommand& command,
                               std::uint32_t expiryS, Clock::time_point now);

    // An answer that came on `site`'s response topic with `correlation`;
    // false when it answers no command of ours to that site.
    bool Take(const std::string& site, const std::string& correlation, const AnswerReport& answer,
              Clock::time_point now);

    // Where the command with this id stands at `now`; nullptr for an id it
    // never prepared.
    const CommandProgress* Find(const std::string& id) const;
    FollowState State(const std::string& id, Clock::time_point now) const;

private:
    std::string m_console;
    std::function<std::string()> m_newId;
    std::map<std::string, CommandProgress> m_commands; // by id, which is the correlation
};

// A command id nobody else will take: 24 hex digits from the system's
// random source.
std::string RandomCommandId();

} // namespace ostrell::site_console
