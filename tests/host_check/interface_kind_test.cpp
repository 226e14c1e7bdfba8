// The interface kind from what sysfs shows (fixture trees shaped like
// /sys/class/net) and from a Windows adapter's type and description.
#include "fixture_tree.h"
#include "host_check/adapter_kind.h"
#include "host_check/sysfs_link.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace ostrell::platform {
namespace {

using testing_support::File;
using testing_support::FixtureTree;
using testing_support::Link;

struct SysfsCase
{
    const char* what;
    std::vector<FixtureTree::Entry> entries; // under "x/" (the interface's folder)
    std::string driver;                      // what ethtool would add; "" for none
    InterfaceKind kind;
    std::string detail;
    std::string master = {};
};

std::vector<FixtureTree::Entry> Under(const std::vector<FixtureTree::Entry>& entries)
{
    std::vector<FixtureTree::Entry> moved = {File("x/ifindex", "7\n")};
    for (FixtureTree::Entry entry : entries) {
        entry.path = "x/" + entry.path;
        moved.push_back(entry);
    }
    return moved;
}

class SysfsKindTest : public testing::TestWithParam<SysfsCase>
{};

TEST_P(SysfsKindTest, ReadsTheKind)
{
    const SysfsCase& c = GetParam();
    const FixtureTree tree(Under(c.entries));
    auto facts = ReadSysfsLinkFacts(tree.Root(), "x");
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->ifindex, 7u);
    if (facts->driver.empty()) {
        facts->driver = c.driver;
    }
    const LinkKind kind = ClassifySysfsLink(*facts);
    EXPECT_EQ(InterfaceKindWord(kind.kind), InterfaceKindWord(c.kind));
    EXPECT_EQ(kind.detail, c.detail);
    EXPECT_EQ(facts->master, c.master);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SysfsKindTest,
    testing::Values(
        SysfsCase{"wired port",
                  {File("type", "1\n"), File("uevent", "INTERFACE=x\nIFINDEX=7\n"),
                   Link("device/driver", "../../../bus/pci/drivers/e1000e")},
                  "",
                  InterfaceKind::Ethernet,
                  ""},
        SysfsCase{"wireless folder",
                  {File("type", "1\n"), File("device/", ""), File("wireless/", "")},
                  "",
                  InterfaceKind::WiFi,
                  ""},
        SysfsCase{"wlan device type",
                  {File("type", "1\n"), File("uevent", "DEVTYPE=wlan\nINTERFACE=x\n")},
                  "",
                  InterfaceKind::WiFi,
                  ""},
        SysfsCase{"bridge",
                  {File("type", "1\n"), File("uevent", "DEVTYPE=bridge\n"), File("bridge/", "")},
                  "",
                  InterfaceKind::Bridge,
                  ""},
        SysfsCase{"tun",
                  {File("type", "65534\n"), File("tun_flags", "0x1001\n")},
                  "",
                  InterfaceKind::Tunnel,
                  "tun"},
        SysfsCase{"tap",
                  {File("type", "1\n"), File("tun_flags", "0x1002\n")},
                  "",
                  InterfaceKind::Tunnel,
                  "tap"},
        SysfsCase{"wireguard",
                  {File("type", "65534\n"), File("uevent", "DEVTYPE=wireguard\n")},
                  "",
                  InterfaceKind::Tunnel,
                  "wireguard"},
        SysfsCase{"gre", {File("type", "778\n")}, "", InterfaceKind::Tunnel, "gre"},
        SysfsCase{"ppp", {File("type", "512\n")}, "", InterfaceKind::Tunnel, "ppp"},
        SysfsCase{
            "veth", {File("type", "1\n"), File("iflink", "12\n")}, "veth", InterfaceKind::Veth, ""},
        SysfsCase{"dummy", {File("type", "1\n")}, "dummy", InterfaceKind::Virtual, "dummy"},
        SysfsCase{"vlan on a wired port",
                  {File("type", "1\n"), File("uevent", "DEVTYPE=vlan\n")},
                  "802.1Q VLAN Support",
                  InterfaceKind::Ethernet,
                  "vlan"},
        SysfsCase{"port of a bridge",
                  {File("type", "1\n"), File("device/", ""), File("brport/", ""),
                   Link("master", "../br0")},
                  "",
                  InterfaceKind::Ethernet,
                  "",
                  "br0"},
        SysfsCase{"nothing readable", {}, "", InterfaceKind::Unknown, ""}),
    [](const testing::TestParamInfo<SysfsCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SysfsKindTest, NoFolderOrAPathForANameReadsNothing)
{
    const FixtureTree tree({File("x/type", "1\n"), File("escape/type", "1\n")});
    EXPECT_FALSE(ReadSysfsLinkFacts(tree.Root(), "missing").has_value());
    EXPECT_FALSE(ReadSysfsLinkFacts(tree.Root() / "x", "../escape").has_value());
    EXPECT_FALSE(ReadSysfsLinkFacts(tree.Root(), "").has_value());
}

struct AdapterCase
{
    unsigned long ifType;
    const char* description;
    InterfaceKind kind;
};

TEST(AdapterKindTest, TypesAndDescriptionsTellTheKind)
{
    const AdapterCase cases[] = {
        {6, "Intel(R) Ethernet Connection I219-LM", InterfaceKind::Ethernet},
        {71, "Intel(R) Wi-Fi 6 AX201 160MHz", InterfaceKind::WiFi},
        {6, "TAP-Windows Adapter V9", InterfaceKind::Tunnel},
        {53, "Wintun Userspace Tunnel", InterfaceKind::Tunnel},
        {6, "Cisco AnyConnect Secure Mobility Client Virtual Miniport Adapter",
         InterfaceKind::Tunnel},
        {131, "Teredo Tunneling Pseudo-Interface", InterfaceKind::Tunnel},
        {23, "WAN Miniport (PPTP)", InterfaceKind::Tunnel},
        {6, "Hyper-V Virtual Ethernet Adapter", InterfaceKind::Virtual},
        {6, "VirtualBox Host-Only Ethernet Adapter", InterfaceKind::Virtual},
        {53, "Some proprietary virtual link", InterfaceKind::Virtual},
        {24, "Software Loopback Interface 1", InterfaceKind::Loopback},
        {144, "1394 Net Adapter", InterfaceKind::Unknown},
    };
    for (const AdapterCase& c : cases) {
        const LinkKind kind = ClassifyWindowsAdapter(c.ifType, c.description);
        EXPECT_EQ(InterfaceKindWord(kind.kind), InterfaceKindWord(c.kind)) << c.description;
        // A VPN or virtual adapter is named by its description.
        if (c.kind == InterfaceKind::Tunnel || c.kind == InterfaceKind::Virtual) {
            EXPECT_EQ(kind.detail, c.description);
        }
    }
}

} // namespace
} // namespace ostrell::platform
