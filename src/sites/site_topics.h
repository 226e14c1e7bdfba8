// Where a site's agent and the consoles meet on the broker: every topic lives
// under ostrell/v1/<site>/, and a site or console name is one topic level, so
// it may hold none of the characters MQTT gives a meaning to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::sites {

inline constexpr std::string_view kTopicRoot = "ostrell/v1/";
// A site's or console's name: 1 to this many bytes of UTF-8.
inline constexpr std::size_t kMaxNameBytes = 64;

// Why `name` cannot name a site or a console ("contains '/'"); nullopt when
// it can. The same rule serves both: each is one topic level.
std::optional<std::string> NameFault(std::string_view name);

std::string AgentTopic(std::string_view site);
std::string DeviceTopic(std::string_view site, std::string_view mac);
std::string EventsTopic(std::string_view site);
std::string CommandTopic(std::string_view site);
std::string ResponseTopic(std::string_view site, std::string_view console);

enum class TopicKind
{
    Agent,
    Device,
    Events,
    Command,
    Response,
};

struct SiteTopic
{
    std::string site;
    TopicKind kind = TopicKind::Agent;
    // The device's MAC text or the console's name; empty for the others.
    std::string last;
};

// A topic read back; nullopt for anything that is not one of the five forms
// with valid names (a console ignores what it cannot place).
std::optional<SiteTopic> ReadSiteTopic(std::string_view topic);

} // namespace ostrell::sites
