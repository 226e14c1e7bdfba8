// The command line of ostrell-agent, and its config file, which holds the
// same keys without their dashes, one "key = value" per line ('#' starts a
// comment): a systemd unit runs one agent per site config.
#pragma once

#include "config_words.h"
#include "option.h"
#include "sites/broker_url.h"
#include "sites/paho_session.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell::agent {

inline constexpr std::uint32_t kDefaultEveryS = 10;
inline constexpr std::uint32_t kMaxEveryS = 86400;
inline constexpr std::uint32_t kDefaultMissed = 2;
inline constexpr std::uint32_t kDefaultKeepAliveS = 10;
inline constexpr std::size_t kMaxConfigBytes = 64 * 1024;

struct AgentOptions
{
    std::string brokerText;
    std::string site;
    std::string interfaceWord; // empty: the host's first address; "all"; an address
    std::uint32_t everyS = kDefaultEveryS;
    std::uint32_t missed = kDefaultMissed;
    std::uint32_t keepAliveS = kDefaultKeepAliveS;
    sites::TlsFiles tls;
    bool allowPlaintext = false;
    std::string configPath;
};

struct ParsedAgentOptions
{
    std::optional<AgentOptions> options;
    std::optional<sites::BrokerUrl> broker;
    bool help = false;
    bool version = false;
    std::string error;
};

// The words of the command line; a --config file's keys are read where it
// stands, so later words override it.
ParsedAgentOptions ParseAgentOptions(std::span<const std::string> arguments);

// A config file's text as the words of a command line (config_words.h).
using tool_options::ConfigWords;

std::string AgentUsage();

// The option rows, for the man page and the completion.
std::vector<tool_options::Option> AgentOptionRows();

} // namespace ostrell::agent
