// A command for a site's agent, read from the JSON a console publishes:
//   {"id", "verb", "mac", "settings", "user", "password", "confirm"}
// batch names its devices in order as a list, "mac": ["02:..", ...], and its
// settings are {"begin", "end" (optional), "gateway"} or {"dhcp": true}.
// Every field is checked before anything is done: an unknown field, a wrong
// type, a text too long for its place, an unknown verb or an oversize
// payload refuses the whole command with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrell::sites {

inline constexpr std::size_t kMaxCommandBytes = 4096;
inline constexpr std::size_t kMaxCommandIdBytes = 64;
inline constexpr std::uint32_t kMaxConfirmS = 3600;
// The payload's bound allows about 180 MACs; a round number below it.
inline constexpr std::size_t kMaxBatchDevices = 128;

enum class CommandVerb
{
    Set,
    Batch,
    Reset,
    Reboot,
    Search,
};

std::string_view VerbWord(CommandVerb verb);

// set's new values; a field not given keeps the device's own.
struct NetworkSettingsChange
{
    std::optional<std::string> ip;
    std::optional<std::string> mask;
    std::optional<std::string> gateway;
    std::optional<std::string> dns1;
    std::optional<std::string> dns2;
    std::optional<bool> dhcp;

    bool Empty() const { return !ip && !mask && !gateway && !dns1 && !dns2 && !dhcp; }
};

// batch's run: device i gets begin + i with the common gateway, up to an end
// above begin (empty or not above: no limit); no begin turns DHCP on for all.
struct BatchRun
{
    std::optional<std::string> begin;
    std::string end;
    std::string gateway;
};

// The password is wiped when the command goes, and left behind by no move.
struct SiteCommand
{
    std::string id;
    CommandVerb verb = CommandVerb::Search;
    std::string mac;               // empty for search and batch
    std::vector<std::string> macs; // batch's devices, in order
    NetworkSettingsChange settings;
    BatchRun batch;
    std::string user;
    std::string password;
    std::optional<std::uint32_t> confirmS;

    SiteCommand() = default;
    SiteCommand(const SiteCommand&) = delete;
    SiteCommand& operator=(const SiteCommand&) = delete;
    SiteCommand(SiteCommand&& other) noexcept;
    SiteCommand& operator=(SiteCommand&& other) noexcept;
    ~SiteCommand();
};

struct CommandRefusal
{
    std::string id; // as far as it could be read; empty otherwise
    std::string reason;
};

std::variant<SiteCommand, CommandRefusal> ReadSiteCommand(std::string_view payload);

// The command as JSON, as a console publishes it.
std::string SiteCommandJson(const SiteCommand& command);

} // namespace ostrell::sites
