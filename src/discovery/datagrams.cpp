/*
 * Turns search and command messages into fixed-size byte arrays and back. Builders start from a
 * zeroed array, write the header and then the body; the commands that carry a login first pass
 * their texts through LoginFits and yield nullopt when one is too long. Parsers test size, magic
 * and command word before they read a body, so the fixed offsets stay inside the datagram. No
 * state is kept between calls.
 */
#include "discovery/datagrams.h"

#include "discovery/byte_order.h"

#include <algorithm>
#include <cstring>

namespace ostrell {

namespace {

// Writes no closing NUL and checks no bounds: the caller must have passed LoginFits and hand in a
// zeroed datagram, whose untouched bytes end the text.
void WriteText(std::span<std::uint8_t> datagram, std::size_t offset, std::string_view text)
{
    std::memcpy(datagram.data() + offset, text.data(), text.size());
}

// Stops at the first NUL or after `width` bytes, so a field filled to its last byte yields a text
// of the full width. The caller must know that the field lies inside the datagram.
std::string ReadText(std::span<const std::uint8_t> datagram, std::size_t offset, std::size_t width)
{
    const auto begin = datagram.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(width), std::uint8_t{0});
    return std::string(begin, end);
}

void WriteLogin(std::span<std::uint8_t> datagram, std::string_view targetMac,
                std::string_view userName, std::string_view password)
{
    WriteText(datagram, kLoginUserNameOffset, userName);
    WriteText(datagram, kLoginPasswordOffset, password);
    WriteText(datagram, kLoginTargetMacOffset, targetMac);
}

std::optional<ShortCommandDatagram> BuildShortCommand(std::uint32_t command,
                                                      std::string_view targetMac,
                                                      std::string_view userName,
                                                      std::string_view password)
{
    // Built in the object returned: a copy would leave the password behind on
    // the stack.
    std::optional<ShortCommandDatagram> datagram;
    if (LoginFits(userName, password, targetMac)) {
        // emplace() value-initializes the array: the NULs behind the login texts and the bytes no
        // writer touches are zero because of it.
        datagram.emplace();
        WriteHeader(*datagram, command, kShortCommandLengthWord);
        WriteLogin(*datagram, targetMac, userName, password);
    }
    return datagram;
}

} // namespace

std::optional<PacketHeader> ReadHeader(std::span<const std::uint8_t> datagram)
{
    // Guards the three four-byte reads at 0, 4 and 8: 11 bytes give nullopt, 12 are enough. The
    // magic is returned unjudged, for the caller to compare.
    if (datagram.size() < kHeaderSize) {
        return std::nullopt;
    }
    return PacketHeader{ReadLe32(datagram, 0), ReadLe32(datagram, 4), ReadLe32(datagram, 8)};
}

void WriteHeader(std::span<std::uint8_t> datagram, std::uint32_t command, std::uint32_t lengthWord)
{
    WriteLe32(datagram, 0, kMagic);
    WriteLe32(datagram, 4, command);
    WriteLe32(datagram, 8, lengthWord);
}

SearchRequestDatagram BuildSearchRequest()
{
    SearchRequestDatagram datagram{};
    WriteHeader(datagram, kCmdSearchRequest, 0);
    return datagram;
}

bool IsSearchRequest(std::span<const std::uint8_t> datagram)
{
    const auto header = ReadHeader(datagram);
    // The size comparison has to come first: it short-circuits the dereferences of `header`, which
    // is empty for a datagram under 12 bytes.
    return datagram.size() == kSearchRequestSize && header->magic == kMagic &&
           header->command == kCmdSearchRequest;
}

SearchReplyDatagram BuildSearchReply(const DeviceInfo& info, std::uint32_t lengthWord)
{
    SearchReplyDatagram datagram{};
    WriteHeader(datagram, kCmdSearchReply, lengthWord);
    const auto bytes = info.Bytes();
    // The record follows the header directly and fills the array to its end: 12 + 724 = 736 bytes.
    std::copy(bytes.begin(), bytes.end(), datagram.begin() + kHeaderSize);
    return datagram;
}

bool IsSearchReply(std::span<const std::uint8_t> datagram)
{
    return CheckSearchReply(datagram) == ReplyCheck::Reply;
}

// The order of the tests decides the result: 736 bytes with both a wrong magic and a wrong command
// word count as WrongMagic.
ReplyCheck CheckSearchReply(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() != kSearchReplySize) {
        return ReplyCheck::WrongSize;
    }
    // Needs no check for nullopt, since the size test above already guarantees a whole header.
    const auto header = ReadHeader(datagram);
    if (header->magic != kMagic) {
        return ReplyCheck::WrongMagic;
    }
    return header->command == kCmdSearchReply ? ReplyCheck::Reply : ReplyCheck::WrongCommand;
}

std::optional<DeviceInfo> ParseSearchReply(std::span<const std::uint8_t> datagram)
{
    // Also establishes the length that the fixed-extent subspan below requires; without it a short
    // datagram would be undefined behaviour.
    if (!IsSearchReply(datagram)) {
        return std::nullopt;
    }
    return DeviceInfo::FromBytes(datagram.subspan<kHeaderSize, kDeviceInfoSize>());
}

// Limits are inclusive and count bytes: a 15-byte password passes, a 16-byte one does not. Only
// lengths are tested here; CheckLoginText is what looks for a NUL inside a text.
bool LoginFits(std::string_view userName, std::string_view password, std::string_view targetMac)
{
    return userName.size() <= kMaxCredentialLength && password.size() <= kMaxCredentialLength &&
           targetMac.size() <= kMaxTargetMacLength;
}

std::optional<SetNetworkDatagram>
BuildSetNetworkCommand(std::string_view targetMac, std::string_view userName,
                       std::string_view password,
                       std::span<const std::uint8_t, kNetworkSettingsSize> networkSettings)
{
    std::optional<SetNetworkDatagram> datagram;
    if (LoginFits(userName, password, targetMac)) {
        datagram.emplace();
        WriteHeader(*datagram, kCmdSetNetwork, kSetNetworkLengthWord);
        WriteLogin(*datagram, targetMac, userName, password);
        // The block is copied as given, so reserved bytes inside it reach the device unchanged.
        // Its size is fixed by the span's type and needs no test.
        std::copy(networkSettings.begin(), networkSettings.end(),
                  datagram->begin() + kSetNetworkSettingsOffset);
    }
    return datagram;
}

std::optional<ShortCommandDatagram> BuildFactoryResetCommand(std::string_view targetMac,
                                                             std::string_view userName,
                                                             std::string_view password)
{
    return BuildShortCommand(kCmdFactoryReset, targetMac, userName, password);
}

std::optional<ShortCommandDatagram>
BuildRebootCommand(std::string_view targetMac, std::string_view userName, std::string_view password)
{
    return BuildShortCommand(kCmdReboot, targetMac, userName, password);
}

std::optional<ParsedCommand> ParseCommand(std::span<const std::uint8_t> datagram)
{
    const auto header = ReadHeader(datagram);
    if (!header || header->magic != kMagic) {
        return std::nullopt;
    }
    const bool setNetwork = header->command == kCmdSetNetwork;
    const bool shortCommand = header->command == kCmdFactoryReset || header->command == kCmdReboot;
    // Ties each command to its own size: a reboot of 640 bytes is refused, and so is a set-network
    // of 64. An unknown command word leaves both flags false and is refused at any size.
    if (!(setNetwork && datagram.size() == kSetNetworkSize) &&
        !(shortCommand && datagram.size() == kShortCommandSize)) {
        return std::nullopt;
    }
    ParsedCommand parsed;
    parsed.command = header->command;
    // Passed on without comparison: a length word that disagrees with the real size does not
    // refuse the datagram.
    parsed.lengthWord = header->length;
    parsed.login.userName = ReadText(datagram, kLoginUserNameOffset, kLoginUserNameSize);
    parsed.login.password = ReadText(datagram, kLoginPasswordOffset, kLoginPasswordSize);
    parsed.login.targetMac = ReadText(datagram, kLoginTargetMacOffset, kLoginTargetMacSize);
    // The size test above makes this copy stay in bounds; for the short commands networkSettings
    // remains empty.
    if (setNetwork) {
        std::array<std::uint8_t, kNetworkSettingsSize> settings{};
        std::copy_n(datagram.begin() + kSetNetworkSettingsOffset, kNetworkSettingsSize,
                    settings.begin());
        parsed.networkSettings = settings;
    }
    return parsed;
}

} // namespace ostrell
