// Wire constants of the device protocol: port, datagram sizes, command words
// and the timing of a search. Every layout detail that is not a field offset
// lives here so the engine, the senders and the simulator agree on it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrell {

inline constexpr std::uint16_t kPort = 16258;
// Requests and commands go to the limited broadcast address, host order.
inline constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kSearchRequestSize = 12;
inline constexpr std::size_t kSearchReplySize = 736;
inline constexpr std::size_t kDeviceInfoSize = 724;
inline constexpr std::size_t kBasicInfoSize = 148;
inline constexpr std::size_t kNetworkSettingsSize = 576;
inline constexpr std::size_t kSetNetworkSize = 640;
inline constexpr std::size_t kShortCommandSize = 64;
inline constexpr std::size_t kCommandLoginSize = 52;

// "ICCT" read as a little-endian 32-bit number.
inline constexpr std::uint32_t kMagic = 0x54434349;

inline constexpr std::uint32_t kCmdSearchRequest = 0x00010001;
inline constexpr std::uint32_t kCmdSearchReply = 0x00010002;
inline constexpr std::uint32_t kCmdSetNetwork = 0x00030011;
inline constexpr std::uint32_t kCmdFactoryReset = 0x0003FFFF;
inline constexpr std::uint32_t kCmdReboot = 0x00070001;

// Length words: the bytes that follow the header.
inline constexpr std::uint32_t kSetNetworkLengthWord = kSetNetworkSize - kHeaderSize;
inline constexpr std::uint32_t kShortCommandLengthWord = kShortCommandSize - kHeaderSize;

// Offsets of the login block inside every command datagram.
inline constexpr std::size_t kLoginUserNameOffset = 12;
inline constexpr std::size_t kLoginPasswordOffset = 28;
inline constexpr std::size_t kLoginTargetMacOffset = 44;
inline constexpr std::size_t kLoginUserNameSize = 16;
inline constexpr std::size_t kLoginPasswordSize = 16;
inline constexpr std::size_t kLoginTargetMacSize = 20;
inline constexpr std::size_t kSetNetworkSettingsOffset = 64;

// Longest texts that fit their login field together with the closing NUL.
inline constexpr std::size_t kMaxCredentialLength = 15;
inline constexpr std::size_t kMaxTargetMacLength = 19;

inline constexpr std::uint32_t kSearchWindowMs = 3000;
inline constexpr std::uint32_t kSearchRequestRepeats = 2;
inline constexpr std::uint32_t kSendPauseMs = 20;

} // namespace ostrell
