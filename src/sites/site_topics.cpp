/*
 * Builds the topics of a site and reads them back into site, kind and last part. The builders join
 * names without checking them, so callers run NameFault first; ReadSiteTopic applies the same
 * check to what it takes apart.
 */
#include "sites/site_topics.h"

#include "platform/utf8.h"

#include <array>

namespace ostrell::sites {
namespace {

// No slash is put between root and site, so whatever separates them has to be part of kTopicRoot.
std::string Under(std::string_view site, std::string_view rest)
{
    return std::string(kTopicRoot) + std::string(site) + "/" + std::string(rest);
}

// hasLast says whether a name must follow the word, such as the MAC after device; without it
// nothing may follow.
struct KindWord
{
    std::string_view word;
    TopicKind kind;
    bool hasLast;
};

constexpr std::array<KindWord, 5> kKindWords = {{
    {"agent", TopicKind::Agent, false},
    {"device", TopicKind::Device, true},
    {"events", TopicKind::Events, false},
    {"command", TopicKind::Command, false},
    {"response", TopicKind::Response, true},
}};

} // namespace

// Returns a phrase that lacks its subject, such as "is empty", for the caller to put the name's
// role in front; nullopt means the name can be used.
std::optional<std::string> NameFault(std::string_view name)
{
    if (name.empty()) {
        return "is empty";
    }
    if (name.size() > kMaxNameBytes) {
        return "is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    }
    for (const char c : name) {
        // A slash would add a topic level, and + and # are MQTT wildcards.
        if (c == '/' || c == '+' || c == '#') {
            return std::string("contains '") + c + "'";
        }
        // Where char is signed, the bytes of "é" (0xC3 0xA9) are negative and would count as
        // control characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "contains a control character";
        }
    }
    if (!platform::IsValidUtf8(name)) {
        return "is not valid UTF-8";
    }
    return std::nullopt;
}

std::string AgentTopic(std::string_view site)
{
    return Under(site, "agent");
}

std::string DeviceTopic(std::string_view site, std::string_view mac)
{
    return Under(site, "device/" + std::string(mac));
}

std::string EventsTopic(std::string_view site)
{
    return Under(site, "events");
}

std::string CommandTopic(std::string_view site)
{
    return Under(site, "command");
}

std::string ResponseTopic(std::string_view site, std::string_view console)
{
    return Under(site, "response/" + std::string(console));
}

// After the root, north/device/AA gives site north, kind Device and last AA. north/device lacks
// its last part and north/agent/x has one too many, so both give nullopt.
std::optional<SiteTopic> ReadSiteTopic(std::string_view topic)
{
    if (!topic.starts_with(kTopicRoot)) {
        return std::nullopt;
    }
    topic.remove_prefix(kTopicRoot.size());
    const std::size_t siteEnd = topic.find('/');
    if (siteEnd == std::string_view::npos) {
        return std::nullopt;
    }
    SiteTopic read;
    read.site = std::string(topic.substr(0, siteEnd));
    if (NameFault(read.site)) {
        return std::nullopt;
    }
    std::string_view rest = topic.substr(siteEnd + 1);
    const std::size_t wordEnd = rest.find('/');
    // Without a further slash wordEnd is npos, and substr then takes all of rest.
    const std::string_view word = rest.substr(0, wordEnd);
    for (const KindWord& entry : kKindWords) {
        if (entry.word != word) {
            continue;
        }
        if (!entry.hasLast) {
            if (wordEnd != std::string_view::npos) {
                return std::nullopt;
            }
        } else {
            if (wordEnd == std::string_view::npos) {
                return std::nullopt;
            }
            read.last = std::string(rest.substr(wordEnd + 1));
            // Also refuses deeper topics: device/a/b leaves a/b here, and NameFault rejects the
            // slash.
            if (NameFault(read.last)) {
                return std::nullopt;
            }
        }
        read.kind = entry.kind;
        return read;
    }
    return std::nullopt;
}

} // namespace ostrell::sites
