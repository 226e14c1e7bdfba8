// ostrell-devsim's logic without a network: options, JSON fleets, generated
// fleets and the devices' decisions on commands.
#include "datagram_record.h"
#include "device_fleet.h"
#include "devsim_options.h"
#include "discovery/datagrams.h"
#include "discovery/readings.h"
#include "fleet_config.h"
#include "fleet_generator.h"
#include "platform/ipv4_text.h"
#include "reply_schedule.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace ostrell::devsim {
namespace {

// The record file holds passwords.
TEST(DatagramRecordTest, FileIsPrivateAndNeverFollowsASymbolicLink)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ostrell-record-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directory(dir);
    const auto mode = [](const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::all;
    };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    std::string error;

    // New, and existing with wider rights: both end up 0600.
    const fs::path existing = dir / "existing.jsonl";
    std::ofstream(existing) << "old\n";
    fs::permissions(existing,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    for (const fs::path& path : {dir / "new.jsonl", existing}) {
        EXPECT_TRUE(DatagramRecord::Create(path.string(), error)) << error;
        EXPECT_EQ(mode(path), ownerOnly) << path;
        EXPECT_EQ(fs::file_size(path), 0u);
    }

    // A symbolic link planted where the record goes is refused, its target untouched.
    const fs::path target = dir / "target";
    std::ofstream(target) << "keep\n";
    fs::create_symlink(target, dir / "link.jsonl");
    EXPECT_FALSE(DatagramRecord::Create((dir / "link.jsonl").string(), error));
    EXPECT_NE(error.find("link.jsonl"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(target), 5u);

    EXPECT_FALSE(DatagramRecord::Create((dir / "missing" / "record.jsonl").string(), error));
    fs::remove_all(dir);
}

TEST(DevsimOptionsTest, PasswordComesFromOptionThenFileThenEnvironmentThenDefault)
{
    const auto file = std::filesystem::temp_directory_path() / "ostrell-devsim-password-test";
    {
        std::ofstream(file) << "fromfile\nsecond line ignored\n";
    }
    struct Case
    {
        std::vector<std::string> arguments;
        std::optional<std::string> environment;
        std::string password; // empty: an error is expected
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, "ruvek"},
        {{}, "fromenv", "fromenv"},
        {{"--password-file", file.string()}, "fromenv", "fromfile"},
        {{"--password", "given", "--password-file", file.string()}, "fromenv", "given"},
        {{"--password-file", "/nonexistent/ostrell"}, std::nullopt, ""},
        {{"--password", "sixteen-chars-xx"}, std::nullopt, ""},
        // Read with a bound: a file without end is refused, not read on.
        {{"--password-file", "/dev/zero"}, std::nullopt, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.arguments.empty() ? "(none)" : item.arguments.back());
        const auto parsed = ParseDevsimOptions(item.arguments, [&](const char* name) {
            EXPECT_STREQ(name, kPasswordEnvironment);
            return item.environment;
        });
        if (item.password.empty()) {
            EXPECT_FALSE(parsed.options);
            EXPECT_FALSE(parsed.error.empty());
        } else {
            ASSERT_TRUE(parsed.options) << parsed.error;
            EXPECT_EQ(parsed.options->fleet.password, item.password);
        }
    }
    std::filesystem::remove(file);
}

TEST(DevsimOptionsTest, RefusesUnknownOptionsBadNumbersAndConflicts)
{
    const auto none = [](const char*) { return std::optional<std::string>(); };
    const std::vector<std::vector<std::string>> refused = {
        {"--frobnicate"},
        {"--count"},
        {"--count", "x"},
        {"--reply", "multicast"},
        {"--ip-base", "1.2.3"},
        {"--count", "2", "--config", "fleet.json"},
        {"--user", ""},
        {"--size", "9000"},
        {"--stray-empty-every-ms", "0"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments.front());
        const auto parsed = ParseDevsimOptions(arguments, none);
        EXPECT_FALSE(parsed.options);
        EXPECT_FALSE(parsed.error.empty());
    }
    const auto parsed = ParseDevsimOptions(
        std::vector<std::string>{"--count", "7", "--reply", "broadcast", "--ip-base", "198.18.1.50",
                                 "--size", "737", "--burst", "600", "--control-texts",
                                 "--stray-empty-every-ms", "100"},
        none);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->fleet.count, 7u);
    EXPECT_EQ(parsed.options->fleet.replyMode, ReplyMode::Broadcast);
    EXPECT_EQ(platform::Ipv4Text(parsed.options->fleet.ipBase), "198.18.1.50");
    EXPECT_EQ(parsed.options->hostile.replySize, 737u);
    EXPECT_EQ(parsed.options->fleet.burst, 600u);
    EXPECT_TRUE(parsed.options->hostile.controlTexts);
    EXPECT_EQ(parsed.options->simulator.strayEmptyEvery, std::chrono::milliseconds(100));
}

TEST(DevsimFleetTest, GeneratedFleetsHaveDistinctMacsAndVariedDevices)
{
    FleetOptions first;
    first.count = 8;
    first.ipBase = *ParseDottedAddress("198.18.1.100");
    FleetOptions second = first;
    second.idBase = 8;
    auto fleet = GenerateFleet(first);
    const auto more = GenerateFleet(second);
    fleet.insert(fleet.end(), more.begin(), more.end());

    std::set<std::string> macs;
    std::set<std::uint32_t> firmware;
    std::set<std::uint16_t> webPorts;
    int chineseNames = 0;
    int dhcpOn = 0;
    for (const auto& device : fleet) {
        macs.insert(device.info.MacAddress());
        firmware.insert(device.info.FirmwareVersion());
        webPorts.insert(device.info.WebPort());
        const std::string name = device.info.DeviceNameBytes();
        chineseNames +=
            LooksLikeUtf8(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
        dhcpOn += device.info.DhcpEnabled();
        EXPECT_EQ(device.password, kDefaultPassword);
        EXPECT_EQ(BuildShapedReply(device).size(), kSearchReplySize);
    }
    EXPECT_EQ(macs.size(), fleet.size());
    EXPECT_GE(chineseNames, 4);
    EXPECT_GE(dhcpOn, 1);
    EXPECT_LT(dhcpOn, static_cast<int>(fleet.size()));
    EXPECT_GE(firmware.size(), 4u);
    EXPECT_GE(webPorts.size(), 3u);
    EXPECT_EQ(fleet[0].info.IpAddress(), "198.18.1.100");
    EXPECT_EQ(fleet[3].info.IpAddress(), "198.18.1.103");
}

TEST(DevsimFleetTest, ConfigSetsGivenFieldsAndNamesTheFaultyDeviceAndKey)
{
    const std::string json = R"({"devices": [
        {"name": "前台摄像机", "ip": "198.18.1.50", "mac": "02:00:00:00:00:01", "dhcp": 2,
         "web_port": 8443, "user": "root", "password": "pw", "reply": "broadcast",
         "factory": {"ip": "10.0.0.9"}},
        {"name_hex": "41ff42", "firmware": 1510}
    ]})";
    std::string error;
    const auto fleet = ParseFleetConfig(json, FleetOptions{}, error);
    ASSERT_TRUE(fleet) << error;
    ASSERT_EQ(fleet->size(), 2u);
    const SimulatedDevice& first = (*fleet)[0];
    EXPECT_EQ(first.info.DeviceNameBytes(), "前台摄像机");
    EXPECT_EQ(first.info.IpAddress(), "198.18.1.50");
    EXPECT_EQ(first.info.MacAddress(), "02:00:00:00:00:01");
    EXPECT_EQ(first.info.DhcpByte(), 2);
    EXPECT_EQ(first.info.WebPort(), 8443);
    EXPECT_EQ(first.userName, "root");
    EXPECT_EQ(first.password, "pw");
    EXPECT_EQ(first.replyMode, ReplyMode::Broadcast);
    DeviceInfo factory = first.info;
    std::copy(first.factorySettings.begin(), first.factorySettings.end(),
              factory.NetworkSettings().begin());
    EXPECT_EQ(factory.IpAddress(), "10.0.0.9");
    EXPECT_EQ(factory.DhcpByte(), 0);
    EXPECT_EQ(factory.MacAddress(), "02:00:00:00:00:01");
    EXPECT_EQ((*fleet)[1].info.DeviceNameBytes(), "A\xff"
                                                  "B");
    EXPECT_EQ((*fleet)[1].info.FirmwareVersion(), 1510u);

    const std::vector<std::pair<std::string, std::string>> faulty = {
        {R"({"devices": [{}, {"colour": "red"}]})", "device 2: unknown key colour"},
        {R"([{"web_port": 70000}])", "device 1: web_port must be a whole number from 0 to 65535"},
        {R"([{"password": "sixteen-chars-xx"}])",
         "device 1: password must be at most 15 characters"},
        {R"([{"password": "pass\u0000word"}])",
         "device 1: user and password must not hold a NUL byte"},
        {R"([{"factory": {"web_port": 1}}])",
         "device 1: factory.web_port is not a factory setting"},
        {R"({"devices": [)", "not valid JSON"},
        // Signs and blanks are no hex digits, though a number parser takes them.
        {R"([{"name_hex": "-1+f 1"}])", "device 1: name_hex must hold pairs of hex digits"},
        {R"([{"name_hex": "c0 1"}])", "device 1: name_hex must hold pairs of hex digits"},
        {R"([{"name_hex": "c00x"}])", "device 1: name_hex must hold pairs of hex digits"},
    };
    for (const auto& [text, message] : faulty) {
        EXPECT_FALSE(ParseFleetConfig(text, FleetOptions{}, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(DevsimFleetTest, CommandsActOnEveryDeviceWithTheMacAndSetNetworkKeepsTheMacArea)
{
    FleetOptions options;
    options.count = 2;
    auto devices = GenerateFleet(options);
    HostileOptions hostile;
    hostile.duplicateMac = true;
    ASSERT_TRUE(AddHostileDevices(devices, hostile, options));
    const std::string mac = devices[0].info.MacAddress();
    DeviceFleet fleet(devices, std::chrono::milliseconds(100));

    DeviceInfo changed = devices[0].info;
    changed.SetIpAddress("198.18.1.99");
    changed.SetMacAddress("02:FF:FF:FF:FF:FF");
    const auto command =
        BuildSetNetworkCommand(mac, kDefaultUserName, kDefaultPassword, changed.NetworkSettings());
    const auto now = Clock::now();
    const Verdict verdict = fleet.Handle(*command, now);
    EXPECT_TRUE(verdict.accepted);
    EXPECT_EQ(verdict.devices, (std::vector<std::size_t>{0, 2}));
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(fleet.device(i).info.IpAddress(), "198.18.1.99");
        EXPECT_EQ(fleet.device(i).info.MacAddress(), mac);
    }
    EXPECT_EQ(fleet.device(1).info, devices[1].info);

    const auto reboot = BuildRebootCommand(mac, kDefaultUserName, kDefaultPassword);
    EXPECT_TRUE(fleet.Handle(*reboot, now).accepted);
    const auto search = BuildSearchRequest();
    EXPECT_EQ(fleet.Handle(search, now + std::chrono::milliseconds(99)).devices,
              (std::vector<std::size_t>{1}));
    EXPECT_EQ(fleet.Handle(search, now + std::chrono::milliseconds(100)).devices,
              (std::vector<std::size_t>{0, 1, 2}));
}

// A device that ignores commands takes the login, changes nothing and stays
// awake; the verdict says so.
TEST(DevsimFleetTest, DeviceThatIgnoresCommandsKeepsItsSettings)
{
    std::string error;
    const auto devices = ParseFleetConfig(
        R"({"devices": [{"mac": "02:00:00:00:00:07", "ignores_commands": 1}]})", {}, error);
    ASSERT_TRUE(devices) << error;
    DeviceFleet fleet(*devices, std::chrono::milliseconds(100));
    DeviceInfo changed = (*devices)[0].info;
    changed.SetIpAddress("198.18.1.99");
    const auto now = Clock::now();
    const auto setNetwork = BuildSetNetworkCommand("02:00:00:00:00:07", kDefaultUserName,
                                                   kDefaultPassword, changed.NetworkSettings());
    const auto reboot = BuildRebootCommand("02:00:00:00:00:07", kDefaultUserName, kDefaultPassword);
    for (const std::span<const std::uint8_t> command :
         {std::span<const std::uint8_t>(*setNetwork), std::span<const std::uint8_t>(*reboot)}) {
        const Verdict verdict = fleet.Handle(command, now);
        EXPECT_FALSE(verdict.accepted);
        EXPECT_EQ(verdict.reason, "ignored by the device");
    }
    EXPECT_EQ(fleet.device(0).info, (*devices)[0].info);
    EXPECT_EQ(fleet.Handle(BuildSearchRequest(), now).devices, (std::vector<std::size_t>{0}));
}

// A fleet file is read no further than its bound: a file at the bound loads,
// one byte more (or a device file without end) is refused with a clear word.
TEST(DevsimFleetTest, FleetFileIsReadUpToItsBoundAndNoFurther)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ostrell-fleet-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string fleet = R"({"devices": [{"ip": "198.18.1.50"}]})";
    const auto write = [&](const std::string& name, std::size_t size) {
        const fs::path path = dir / name;
        std::ofstream(path) << fleet << std::string(size - fleet.size(), ' ');
        return path.string();
    };
    const std::string atBound = write("at-bound.json", kMaxFleetFileBytes);
    const std::string pastBound = write("past-bound.json", kMaxFleetFileBytes + 1);
    std::string error;

    const auto loaded = LoadFleetConfig(atBound, FleetOptions{}, error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].info.IpAddress(), "198.18.1.50");

    const std::pair<std::string, std::string> refused[] = {
        {pastBound, pastBound + " is larger than 16777216 bytes, more than a fleet file may hold"},
        {"/dev/zero", "/dev/zero is larger than 16777216 bytes, more than a fleet file may hold"},
        {(dir / "missing.json").string(),
         "cannot read " + (dir / "missing.json").string() + ": No such file or directory"},
    };
    for (const auto& [path, message] : refused) {
        EXPECT_FALSE(LoadFleetConfig(path, FleetOptions{}, error)) << path;
        EXPECT_EQ(error, message);
    }
    fs::remove_all(dir);
}

TEST(ReplyScheduleTest, DropsAndCountsSendsBeyondItsCapacityAndKeepsTheOrder)
{
    ReplySchedule schedule(3);
    const Clock::time_point start{};
    const UdpAddress to{0xC6120101u, kPort};
    const auto add = [&](int dueMs, std::uint8_t tag) {
        return schedule.Add(start + std::chrono::milliseconds(dueMs), {tag}, to);
    };
    EXPECT_TRUE(add(20, 1));
    EXPECT_TRUE(add(10, 2));
    EXPECT_TRUE(add(20, 3));
    EXPECT_FALSE(add(5, 4));
    EXPECT_FALSE(add(30, 5));
    EXPECT_EQ(schedule.Size(), 3u);
    EXPECT_EQ(schedule.Dropped(), 2u);

    // Due time first, the order of adding among equal times.
    EXPECT_EQ(schedule.Take().bytes, std::vector<std::uint8_t>{2});
    EXPECT_TRUE(add(40, 6)); // room again once one has gone
    std::vector<std::uint8_t> order;
    while (!schedule.Empty()) {
        order.push_back(schedule.Take().bytes.at(0));
    }
    EXPECT_EQ(order, (std::vector<std::uint8_t>{1, 3, 6}));
    EXPECT_EQ(schedule.Dropped(), 2u);
}

} // namespace
} // namespace ostrell::devsim
