#include "host_check/sysfs_link.h"

#include <fstream>
#include <system_error>

namespace ostrell::platform {
namespace {

namespace fs = std::filesystem;

// ARPHRD_* values of <linux/if_arp.h>, named here because the classifier is
// plain code that builds on every system.
constexpr int kArpEther = 1;
constexpr int kArpPpp = 512;
constexpr int kArpTunnel = 768;  // IPIP
constexpr int kArpTunnel6 = 769; // IP6-in-IP6
constexpr int kArpSit = 776;
constexpr int kArpIpGre = 778;
constexpr int kArpLoopback = 772;
constexpr int kArpIp6Gre = 823;
constexpr int kArpNone = 65534; // tun, WireGuard: no link-layer header
constexpr unsigned kTunFlag = 0x0001;
constexpr unsigned kTapFlag = 0x0002;

// A small sysfs attribute: its first line, without the line end.
std::optional<std::string> ReadAttribute(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

// Decimal or (with 0x) hexadecimal, as sysfs writes its numbers.
std::optional<unsigned long> ParseNumber(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(*text, &used, 0);
        return used == text->size() ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string UeventValue(const fs::path& uevent, std::string_view key)
{
    std::ifstream in(uevent);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

bool PathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The last part of a symbolic link's target ("../../br0" -> "br0").
std::string LinkTargetName(const fs::path& link)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.filename().string();
}

std::string_view TunnelTypeWord(int type)
{
    switch (type) {
    case kArpPpp:
        return "ppp";
    case kArpTunnel:
        return "ipip";
    case kArpTunnel6:
        return "ip6tnl";
    case kArpSit:
        return "sit";
    case kArpIpGre:
    case kArpIp6Gre:
        return "gre";
    default:
        return {};
    }
}

} // namespace

std::optional<SysfsLinkFacts> ReadSysfsLinkFacts(const fs::path& classNet, std::string_view name)
{
    // A name with a path in it could leave the folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    const fs::path dir = classNet / std::string(name);
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return std::nullopt;
    }
    SysfsLinkFacts facts;
    if (const auto type = ParseNumber(ReadAttribute(dir / "type"))) {
        facts.type = static_cast<int>(*type);
    }
    facts.devType = UeventValue(dir / "uevent", "DEVTYPE");
    facts.busDevice = PathExists(dir / "device");
    facts.wireless = PathExists(dir / "wireless") || PathExists(dir / "phy80211");
    facts.bridge = PathExists(dir / "bridge");
    if (const auto flags = ParseNumber(ReadAttribute(dir / "tun_flags"))) {
        facts.tunFlags = static_cast<unsigned>(*flags);
    }
    facts.ifindex = static_cast<unsigned>(ParseNumber(ReadAttribute(dir / "ifindex")).value_or(0));
    if (PathExists(dir / "master")) {
        facts.master = LinkTargetName(dir / "master");
    }
    if (facts.busDevice) {
        facts.driver = LinkTargetName(dir / "device" / "driver");
    }
    return facts;
}

LinkKind ClassifySysfsLink(const SysfsLinkFacts& facts)
{
    const std::string& devType = facts.devType;
    const std::string& driver = facts.driver;
    if (facts.type == kArpLoopback) {
        return {InterfaceKind::Loopback, {}};
    }
    if (facts.wireless || devType == "wlan") {
        return {InterfaceKind::WiFi, {}};
    }
    if (facts.bridge || devType == "bridge" || driver == "bridge") {
        return {InterfaceKind::Bridge, {}};
    }
    if (facts.tunFlags) {
        return {InterfaceKind::Tunnel, (*facts.tunFlags & kTapFlag) != 0 ? "tap" : "tun"};
    }
    if (devType == "wireguard" || driver == "wireguard") {
        return {InterfaceKind::Tunnel, "wireguard"};
    }
    if (devType == "vxlan" || devType == "geneve") {
        return {InterfaceKind::Tunnel, devType};
    }
    if (const std::string_view word = TunnelTypeWord(facts.type); !word.empty()) {
        return {InterfaceKind::Tunnel, std::string(word)};
    }
    if (facts.type == kArpNone) {
        return {InterfaceKind::Tunnel, driver};
    }
    if (driver == "veth") {
        return {InterfaceKind::Veth, {}};
    }
    // Carried on wired ports, so devices can sit behind them.
    if (devType == "vlan" || devType == "bond" || driver == "bonding" ||
        driver == "802.1Q VLAN Support") {
        return {InterfaceKind::Ethernet, devType.empty() ? driver : devType};
    }
    if (facts.type == kArpEther && facts.busDevice) {
        return {InterfaceKind::Ethernet, {}};
    }
    if (facts.type == kArpEther) {
        return {InterfaceKind::Virtual, !devType.empty() ? devType : driver};
    }
    return {InterfaceKind::Unknown, {}};
}

} // namespace ostrell::platform
