// Generated fleets: devices with distinct MAC addresses and a spread of names
// (Chinese UTF-8 among them), models, firmware versions, DHCP states and
// ports, plus the hostile extras that tests ask for.
#pragma once

#include "simulated_device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::devsim {

struct FleetOptions
{
    std::uint32_t count = 0;
    // Offsets the generated identities so that simulators in different
    // namespaces never share a MAC address.
    std::uint32_t idBase = 0;
    // Address text of the first device; the others count up from it.
    std::uint32_t ipBase = 0;
    std::string userName = kDefaultUserName;
    std::string password = kDefaultPassword;
    ReplyMode replyMode = ReplyMode::Unicast;
    std::uint32_t delayMs = 0;
    std::uint32_t jitterMs = 0;
    // Devices after the regular ones that answer at once, back to back.
    std::uint32_t burst = 0;
    // Non-zero reserved bytes, to show that they travel back unchanged.
    bool reservedPattern = false;
};

// One extra device (or two for empty MACs) per hostile option.
struct HostileOptions
{
    bool duplicateMac = false;
    bool emptyMac = false;
    std::optional<std::size_t> replySize;
    bool badMagic = false;
    bool badCommand = false;
    bool name32NoNul = false;
    bool brokenUtf8 = false;
    // Name, model and subnet mask carrying terminal control sequences; the
    // mask is no address either.
    bool controlTexts = false;
};

// Names used by the hostile devices, exposed for tests.
inline constexpr std::string_view kName32NoNul = "AB一号楼东侧监控摄像机"; // 32 bytes
inline constexpr std::string_view kBrokenUtf8Name = "Broken \xA9 name 前门";
static_assert(kName32NoNul.size() == DeviceInfo::kShortTextSize);
// A window-title change (OSC 0, ended by BEL) and a clear-screen (CSI 2J).
inline constexpr std::string_view kControlName = "\x1b]0;owned\x07\x1b[2J";
// C1 CSI (U+009B as UTF-8) and DEL.
inline constexpr std::string_view kControlModel = "OS\xC2\x9B"
                                                  "2J\x7f";
// An OSC 52 clipboard write.
inline constexpr std::string_view kControlMask = "\x1b]52;c;aGk=\x07";

std::vector<SimulatedDevice> GenerateFleet(const FleetOptions& options);

// The generated device with identity `id` stating address `address`.
SimulatedDevice GenerateDevice(std::uint32_t id, std::uint32_t address,
                               const FleetOptions& options);

// Appends the hostile devices; `fleet` must not be empty when a duplicate MAC
// is asked for (it copies the first device). Returns false then.
bool AddHostileDevices(std::vector<SimulatedDevice>& fleet, const HostileOptions& hostile,
                       const FleetOptions& options);

// Strict dotted-decimal text (four parts 0-255, nothing else) to a number in
// host order: the simulator's options take no short or octal forms. Written
// back with platform::Ipv4Text.
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);

} // namespace ostrell::devsim
