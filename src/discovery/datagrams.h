// Builders and parsers of the five datagrams. Pure functions on byte arrays:
// no sockets here, so every layout is testable on its own.
#pragma once

#include "discovery/device_info.h"
#include "discovery/protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrell {

// The 12 bytes that open every datagram.
struct PacketHeader
{
    std::uint32_t magic = kMagic;
    std::uint32_t command = 0;
    std::uint32_t length = 0;
};

std::optional<PacketHeader> ReadHeader(std::span<const std::uint8_t> datagram);
void WriteHeader(std::span<std::uint8_t> datagram, std::uint32_t command, std::uint32_t lengthWord);

using SearchRequestDatagram = std::array<std::uint8_t, kSearchRequestSize>;
using SearchReplyDatagram = std::array<std::uint8_t, kSearchReplySize>;
using SetNetworkDatagram = std::array<std::uint8_t, kSetNetworkSize>;
using ShortCommandDatagram = std::array<std::uint8_t, kShortCommandSize>;

SearchRequestDatagram BuildSearchRequest();
// True for the 12-byte request: magic and command word 0x00010001.
bool IsSearchRequest(std::span<const std::uint8_t> datagram);

// A reply carrying `info`; the length word is not examined by receivers, so
// a sender may put anything there.
SearchReplyDatagram BuildSearchReply(const DeviceInfo& info,
                                     std::uint32_t lengthWord = kDeviceInfoSize);
// The acceptance test of replies: exactly 736 bytes, magic "ICCT", command word
// 0x00010002.
bool IsSearchReply(std::span<const std::uint8_t> datagram);
// The same test telling which part failed first, for the search's counters.
enum class ReplyCheck
{
    Reply,
    WrongSize,
    WrongMagic,
    WrongCommand
};
ReplyCheck CheckSearchReply(std::span<const std::uint8_t> datagram);
std::optional<DeviceInfo> ParseSearchReply(std::span<const std::uint8_t> datagram);

// The login block of the three commands. Texts longer than their field allows
// (15 bytes for the credentials, 19 for the MAC text) are refused rather than
// cut: a cut MAC could name another device, a cut password is a wrong one.
struct CommandLogin
{
    std::string userName;
    std::string password;
    std::string targetMac;
};

bool LoginFits(std::string_view userName, std::string_view password, std::string_view targetMac);

std::optional<SetNetworkDatagram>
BuildSetNetworkCommand(std::string_view targetMac, std::string_view userName,
                       std::string_view password,
                       std::span<const std::uint8_t, kNetworkSettingsSize> networkSettings);
std::optional<ShortCommandDatagram> BuildFactoryResetCommand(std::string_view targetMac,
                                                             std::string_view userName,
                                                             std::string_view password);
std::optional<ShortCommandDatagram> BuildRebootCommand(std::string_view targetMac,
                                                       std::string_view userName,
                                                       std::string_view password);

// One of the three commands as a device reads it.
struct ParsedCommand
{
    std::uint32_t command = 0;
    std::uint32_t lengthWord = 0;
    CommandLogin login;
    // Present for set network only.
    std::optional<std::array<std::uint8_t, kNetworkSettingsSize>> networkSettings;
};

// Accepts a set-network datagram of exactly 640 bytes or a factory-reset or
// reboot datagram of exactly 64 bytes, each with the magic.
std::optional<ParsedCommand> ParseCommand(std::span<const std::uint8_t> datagram);

} // namespace ostrell
