// What Linux's sysfs tells about one network interface
// (/sys/class/net/<name>), and the interface kind it amounts to. Plain file
// reads under a root folder that tests point at a fixture tree; the host
// reader (host_interfaces_posix.cpp) points it at /sys/class/net.
#pragma once

#include "host_check/interface_kind.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::platform {

struct SysfsLinkFacts
{
    int type = -1;          // `type`: the ARPHRD_* link type (1 Ethernet, 772 loopback, ...)
    std::string devType;    // DEVTYPE= of `uevent` ("wlan", "bridge", "vlan", "wireguard", ...)
    bool busDevice = false; // `device` exists: a piece of hardware, not a software link
    bool wireless = false;  // `wireless/` or `phy80211`
    bool bridge = false;    // `bridge/`: the interface is a bridge
    std::optional<unsigned> tunFlags; // `tun_flags`: a tun (0x1) or tap (0x2) device
    unsigned ifindex = 0;
    std::string master; // the bridge or bond it is a port of (`master` link), or ""
    std::string driver; // `device/driver` link's name, or what the caller adds (ethtool)
};

// The facts of interface `name` under `classNet` (normally /sys/class/net);
// nullopt when there is no such entry. Files that cannot be read leave their
// field at its default.
std::optional<SysfsLinkFacts> ReadSysfsLinkFacts(const std::filesystem::path& classNet,
                                                 std::string_view name);

// The kind the facts amount to, narrowed by "tun", "tap", "wireguard",
// "vlan", "dummy", ...
LinkKind ClassifySysfsLink(const SysfsLinkFacts& facts);

} // namespace ostrell::platform
