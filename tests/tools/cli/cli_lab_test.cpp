// ostrell-cli end to end inside the network lab: the program searches and
// sends on the lab's interfaces to ostrell-devsim, which records every
// datagram it receives and acts on the commands.
#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "cli/device_link.h"
#include "cli_lab_fixture.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

namespace ostrell::cli::lab {
namespace {

// One fleet is read through JSON, CSV and the table. The first device is compared field by field
// in JSON and CSV, so a renamed, added or lost field fails here; the second covers the opposite
// DHCP and activation values and the longest name.
TEST_F(CliLabTest, SearchPrintsEveryDeviceInEachFormat)
{
    // Default interface: the lab host's first address, on segment A.
    const ProcessResult json = Cli({"search", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json devices = nlohmann::json::parse(json.out);
    ASSERT_EQ(devices.size(), 3u);
    // Some values are not the configured ones but the program's rendering of them: firmware 203
    // appears as "V2.03", and the 0 and 1 given for activated and dhcp appear as false and true.
    // The last four fields are not in the fleet's configuration at all; they come from the search.
    const nlohmann::json expectedFirst = {{"name", kChineseName},
                                          {"model", "DS-2CD"},
                                          {"serial", "SN-0001"},
                                          {"firmware", "V2.03"},
                                          {"dhcp", true},
                                          {"ip", "198.18.1.50"},
                                          {"mask", "255.255.255.0"},
                                          {"gateway", "198.18.1.1"},
                                          {"dns1", "198.18.1.2"},
                                          {"dns2", "198.18.1.3"},
                                          {"mac", kMac1},
                                          {"web_port", 8080},
                                          {"data_port", 8000},
                                          {"release_date", "build 2024, \"rc\""},
                                          {"activated", false},
                                          {"interface", "198.18.1.1"},
                                          {"same_subnet", true},
                                          {"ip_conflict", false},
                                          {"mac_conflict", false}};
    // Filled only when the first device is met. Without the count after the loop, a list that
    // lacks kMac1 would pass, since the comparison inside would never run.
    std::vector<std::string> keys;
    for (const auto& device : devices) {
        if (device.at("mac") == kMac1) {
            EXPECT_EQ(device, expectedFirst);
            for (const auto& item : device.items()) {
                keys.push_back(item.key());
            }
        }
        if (device.at("mac") == kMac2) {
            EXPECT_EQ(device.at("name"), kLongName);
            EXPECT_EQ(device.at("dhcp"), false);
            EXPECT_EQ(device.at("activated"), true);
        }
    }
    // One key for each field of expectedFirst, which also proves that the first device was found
    // and compared.
    ASSERT_EQ(keys.size(), 19u);

    const ProcessResult csv =
        Cli({"search", "--interface", LabEnv::AAddress(), "--wait", kWait, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = ParseCsv(csv.out);
    // The header and three devices. The release date holds a comma and quotes, so a row split in
    // the wrong place would show in the comparisons below.
    ASSERT_EQ(rows.size(), 4u) << csv.out;
    // The column order matters to scripts and to this file: index 10 is the MAC address, which the
    // lookups here and in later tests use, and the last four columns are the interface and the
    // marks.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"name", "model", "serial", "firmware", "dhcp", "ip", "mask",
                                        "gateway", "dns1", "dns2", "mac", "web_port", "data_port",
                                        "release_date", "activated", "interface", "same_subnet",
                                        "ip_conflict", "mac_conflict"}));
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.at(10) == kMac1; });
    ASSERT_NE(first, rows.end());
    EXPECT_EQ(*first,
              (std::vector<std::string>{kChineseName, "DS-2CD", "SN-0001", "V2.03", "true",
                                        "198.18.1.50", "255.255.255.0", "198.18.1.1", "198.18.1.2",
                                        "198.18.1.3", kMac1, "8080", "8000", "build 2024, \"rc\"",
                                        "false", "198.18.1.1", "true", "false", "false"}));

    const ProcessResult table = Cli({"search", "--interface", LabEnv::AAddress(), "--wait", kWait});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(table.out.starts_with("NAME ")) << table.out;
    EXPECT_NE(table.out.find(std::string(kChineseName) + " "), std::string::npos);
    // Two spaces straight after the name show that all 32 bytes were printed, with the ideographs
    // at the end neither cut nor run into the next column.
    EXPECT_NE(table.out.find(std::string(kLongName) + "  "), std::string::npos);
    // The header line and one line per device, with no summary line or blank line on standard
    // output.
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 4);
}

// With segment B populated too: one search on every interface lists both
// segments, each device naming the local address it answered on; a device
// set to another subnet and two devices (one per segment) on one address are
// marked in every format; and a set-network to a device of segment B goes
// out on segment B only.
TEST_F(CliLabTest, SearchOnEveryInterfaceNamesInterfacesMarksAndSendsWhereTheDeviceAnswered)
{
    // No DNS servers are given here, since these devices are searched for and one of them gets a
    // new address, but their DNS values are not checked.
    const nlohmann::json common = {
        {"mask", "255.255.255.0"}, {"gateway", "198.18.2.1"}, {"password", kPassword}};
    nlohmann::json onB = common;
    onB.update({{"ip", "198.18.2.50"}, {"mac", "02:00:00:00:00:21"}});
    nlohmann::json away = common;
    away.update({{"ip", "192.168.80.218"}, {"mac", "02:00:00:00:00:22"}});
    nlohmann::json twin = common;
    // The same address as the fleet's second device, but answered on the other segment. That makes
    // an address conflict across segments, and because .1.51 is also outside segment B's subnet,
    // this device gets both marks.
    twin.update({{"ip", "198.18.1.51"}, {"mac", "02:00:00:00:00:23"}});
    const std::filesystem::path configB = UniqueTempPath("ostrell-cli-fleet-b");
    std::ofstream(configB) << nlohmann::json{{"devices", {onB, away, twin}}}.dump();
    DevSim segmentB(LabEnv::BDeviceNamespace(), {"--config", DevSimPath(configB), "--quiet"});
    ASSERT_TRUE(segmentB.Running()) << segmentB.Output();

    const ProcessResult json =
        Cli({"search", "--interface", "all", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::map<std::string, nlohmann::json> devices;
    for (const auto& device : nlohmann::json::parse(json.out)) {
        devices[device.at("mac").get<std::string>()] = device;
    }
    // Three from the fixture's fleet and three from segment B. The two devices that share an
    // address stay separate entries, as their MACs differ.
    ASSERT_EQ(devices.size(), 6u) << json.out;
    struct Expected
    {
        std::string mac;
        std::string interface;
        bool sameSubnet;
        bool ipConflict;
    };
    // The address conflict has to show on both sides, on kMac2 and on the device ending in 23,
    // while their same_subnet values differ: the first is at home on its segment, the second is
    // not.
    for (const Expected& expected : {
             Expected{kMac1, "198.18.1.1", true, false},
             Expected{kMac2, "198.18.1.1", true, true},
             Expected{kMac3, "198.18.1.1", true, false},
             Expected{"02:00:00:00:00:21", "198.18.2.1", true, false},
             Expected{"02:00:00:00:00:22", "198.18.2.1", false, false},
             // On segment B with an address of segment A: both marks.
             Expected{"02:00:00:00:00:23", "198.18.2.1", false, true},
         }) {
        SCOPED_TRACE(expected.mac);
        // Has to come before the lookups below, since operator[] on the map would insert a null
        // entry for a missing MAC.
        ASSERT_TRUE(devices.contains(expected.mac));
        EXPECT_EQ(devices[expected.mac].at("interface"), expected.interface);
        EXPECT_EQ(devices[expected.mac].at("same_subnet"), expected.sameSubnet);
        EXPECT_EQ(devices[expected.mac].at("ip_conflict"), expected.ipConflict);
    }

    const ProcessResult csv =
        Cli({"search", "--interface", "all", "--wait", kWait, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = ParseCsv(csv.out);
    ASSERT_EQ(rows.size(), 7u) << csv.out;
    const auto awayRow = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return row.at(10) == "02:00:00:00:00:22";
    });
    ASSERT_NE(awayRow, rows.end());
    // Of the last four columns this takes the first three: interface, same_subnet and ip_conflict.
    // The range stops one short of the end to leave out mac_conflict.
    EXPECT_EQ(std::vector<std::string>(awayRow->end() - 4, awayRow->end() - 1),
              (std::vector<std::string>{"198.18.2.1", "false", "false"}));

    const ProcessResult table = Cli({"search", "--interface", "all", "--wait", kWait});
    ASSERT_EQ(table.status, 0) << table.err;
    // The line end straight after the subnet note ties this match to the device with the 192.168
    // address; the shared-address device has the same note followed by a semicolon.
    EXPECT_NE(table.out.find("198.18.2.1  not on the subnet of 198.18.2.1/24\n"), std::string::npos)
        << table.out;
    // Each side of an address conflict names the other's MAC: kMac2's line names the device ending
    // in 23, and the next check finds kMac2 named on that device's line, with its two notes joined
    // by a semicolon.
    EXPECT_NE(table.out.find("IP address also answered by 02:00:00:00:00:23\n"), std::string::npos);
    EXPECT_NE(table.out.find("not on the subnet of 198.18.2.1/24; IP address also answered by " +
                             std::string(kMac2) + "\n"),
              std::string::npos);

    // The search covers both segments, so the program has to take the outgoing interface from
    // where this device answered and not from the command line.
    const ProcessResult set = Cli({"set", "--mac", "02:00:00:00:00:21", "--ip", "198.18.2.60",
                                   "--interface", "all", "--wait", kWait});
    ASSERT_EQ(set.status, 0) << set.err;
    // Waiting for the command on segment B first gives the later check on segment A its meaning:
    // by then the command is known to have been sent and received.
    const auto sets = segmentB.WaitForReceived("set-network", 1);
    ASSERT_EQ(sets.size(), 1u);
    // The sender's address as the simulator saw it shows which local interface the datagram left
    // by.
    EXPECT_EQ(sets[0].from, LabEnv::BAddress() + ":16258");
    EXPECT_TRUE(sets[0].accepted) << sets[0].reason;
    EXPECT_TRUE(m_sim->Received("set-network").empty()) << "the command went out on segment A too";
    std::filesystem::remove(configB);
}

// Status 1 means that the search ran and nobody answered; status 2 means that the request itself
// was refused. Scripts can tell the two apart without reading the message.
TEST_F(CliLabTest, SearchExitStatuses)
{
    // Segment B has no simulator: nobody answers.
    const ProcessResult none =
        Cli({"search", "--interface", LabEnv::BAddress(), "--wait", "300", "--format", "json"});
    EXPECT_EQ(none.status, 1);
    // Even with no devices the output is valid JSON, an empty array, so a script can parse it
    // before looking at the status. The explanation goes to standard error.
    EXPECT_EQ(none.out, "[]\n");
    EXPECT_EQ(none.err, "ostrell-cli: no device answered\n");

    // An address from a range reserved for documentation, so no lab interface should have it.
    const ProcessResult foreign = Cli({"search", "--interface", "203.0.113.9", "--wait", "300"});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_EQ(foreign.err, "ostrell-cli: --interface 203.0.113.9: no network interface of this "
                           "host has this IPv4 address\n");

    const ProcessResult bad = Cli({"search", "--format", "yaml"});
    EXPECT_EQ(bad.status, 2);
    // This covers the three runs above: the first searched on segment B, and the other two were
    // refused, so the simulator on segment A must not have heard a request from any of them.
    EXPECT_TRUE(m_sim->Received("search-request").empty());
}

// What each system's APIs give (under Wine too): both lab interfaces with a
// kind and a firewall view, the devices counted where they answered.
TEST_F(CliLabTest, DoctorCountsTheDevicesPerInterface)
{
    // No --interface is given, and the report still has to cover both segments.
    const ProcessResult result = Cli({"doctor", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_TRUE(report.at("port_bindable").get<bool>());
    EXPECT_EQ(report.at("devices"), 3);
    std::map<std::string, nlohmann::json> interfaces;
    for (const auto& entry : report.at("interfaces")) {
        interfaces[entry.at("name").get<std::string>()] = entry;
        EXPECT_NE(entry.at("kind"), "unknown") << entry.dump();
        EXPECT_FALSE(entry.at("firewall").at("state").get<std::string>().empty());
    }
    // Together with the at() lookups below, a count of two means that lab-a and lab-b are the
    // interfaces reported and that no further one, such as loopback, is listed.
    ASSERT_EQ(interfaces.size(), 2u) << result.out;
    EXPECT_EQ(interfaces.at("lab-a").at("devices"), 3);
    EXPECT_EQ(interfaces.at("lab-a").at("verdict").at("text"), "3 devices answered");
    EXPECT_EQ(interfaces.at("lab-b").at("devices"), 0);
    // No simulator runs on segment B in this test. The check rules out the one verdict that would
    // be false there and leaves open which other one is given.
    EXPECT_NE(interfaces.at("lab-b").at("verdict").at("kind"), "devices_answered");
}

TEST_F(CliLabTest, SearchThatFillsItsBoundListsWhatItKeptAndSaysSo)
{
    // The program's own code with a bound of two records, against three devices.
    const std::unique_ptr<DeviceLink> link = MakeEngineDeviceLink(2);
    std::ostringstream out;
    std::ostringstream err;
    // RunCli() is called inside the test process, because the bound of two is set through the link
    // and not by a command-line option. Its output lands in the two string streams, and the
    // callback does nothing.
    CliContext context{*link, out, err, {}, [](std::uint32_t) {}};
    const std::vector<std::string> arguments = {
        "search", "--interface", LabEnv::AAddress(), "--wait", kWait, "--format", "json"};
    // Reaching the bound is not a failure: the status stays 0, the output is still valid JSON, and
    // the notice goes to standard error, where it cannot disturb a script that parses the list.
    EXPECT_EQ(RunCli(arguments, context), 0) << err.str();
    // Only the number is checked, since which two of the three devices answer first is not fixed.
    EXPECT_EQ(nlohmann::json::parse(out.str()).size(), 2u);
    EXPECT_EQ(err.str(), "ostrell-cli: the search kept its limit of 2 devices; more devices may "
                         "have answered and are not listed\n");
}

// A large site: thousands of devices answer the same request at once.
TEST(CliLargeSiteLabTest, SearchListsFiveThousandDevices)
{
    OSTRELL_SKIP_UNLESS_IN_LAB();
    DevSim sim(LabEnv::ADeviceNamespaces().at(0), {"--count", "5000", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    // No --wait is passed, so the program's own default window has to be long enough for this many
    // answers. No password is set either, as a search needs none.
    const ProcessResult result = RunProgram(
        LabEnv::BinDir() + "/ostrell-cli",
        {"search", "--interface", LabEnv::AAddress(), "--format", "json"}, {"LANG=C.UTF-8"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Empty error output also means that there was no notice about a reached limit, so the
    // program's normal bound is above what answered.
    EXPECT_EQ(result.err, "");
    // A set, so that a device listed twice cannot make up for one that is missing.
    std::set<std::string> macs;
    for (const auto& device : nlohmann::json::parse(result.out)) {
        macs.insert(device.at("mac").get<std::string>());
    }
    // Datagrams can be lost in such a burst, so up to five of the 5000 devices may be absent.
    EXPECT_GE(macs.size(), 4995u);
}

TEST_F(CliLabTest, SetSendsTheDevicesOwnBlockWithOnlyTheGivenFieldsReplaced)
{
    // Has to be read before the command runs, because the simulator acts on it and a later search
    // would return the changed settings. Fetching the record through the library gives the test an
    // expectation that does not depend on the program's output.
    DeviceInfo expected = SearchRecord(kMac1);
    const ProcessResult set = Cli({"set", "--mac", kMac1, "--ip", "198.18.1.60", "--dhcp", "off",
                                   "--interface", LabEnv::AAddress(), "--wait", kWait});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, std::string("set-network command sent to ") + kMac1 + "\n");

    const auto commands = m_sim->WaitForReceived("set-network", 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(commands[0].accepted) << commands[0].reason;
    EXPECT_EQ(commands[0].userName, "admin");
    EXPECT_EQ(commands[0].targetMac, kMac1);
    // The same two changes as on the command line, made on the test's own copy. The other settings
    // stay as the device reported them, so a field that the program cleared or filled with a
    // default would make the blocks differ.
    expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.1.60");
    expected.SetDhcpEnabled(false);
    const auto block = expected.NetworkSettings();
    // Fatal, because the comparison below reads from byte 64 onwards for the length of the block
    // and does no bounds check of its own.
    ASSERT_EQ(commands[0].bytes.size(), kSetNetworkSize);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), commands[0].bytes.begin() + 64));

    // A second search shows that the device took the settings over: the address and DHCP are new,
    // and the mask, which was not on the command line, is as before.
    const auto after = SearchJson();
    ASSERT_TRUE(after.contains(kMac1));
    EXPECT_EQ(after.at(kMac1).at("ip"), "198.18.1.60");
    EXPECT_EQ(after.at(kMac1).at("dhcp"), false);
    EXPECT_EQ(after.at(kMac1).at("mask"), "255.255.255.0");
}

// Each case ends with status 2, its exact message and nothing on standard output. They cover a bad
// value on the command line, a MAC that no device has, for set and for reboot, and a device whose
// own record cannot be sent back as it is.
TEST_F(CliLabTest, SetRefusesInvalidAddressesAndUnknownMacsWithNothingSent)
{
    const std::string a = LabEnv::AAddress();
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The third case works because a set-network command carries the device's whole block, not
    // just the new address. The fleet's third device has an empty dns2, so giving --ip alone is
    // refused until --dns2 supplies a value.
    const Case cases[] = {
        {{"set", "--mac", kMac1, "--mask", "255.255.255.255", "--interface", a},
         "ostrell-cli: --mask '255.255.255.255' is not a valid IPv4 address\n"},
        {{"set", "--mac", "02:00:00:00:00:09", "--ip", "198.18.1.61", "--interface", a, "--wait",
          kWait},
         "ostrell-cli: no device with MAC address '02:00:00:00:00:09' answered the search; "
         "nothing was sent\n"},
        {{"set", "--mac", kMac3, "--ip", "198.18.1.61", "--interface", a, "--wait", kWait},
         "ostrell-cli: the device's secondary DNS '' is not a valid IPv4 address; give --dns2; "
         "nothing was sent\n"},
        {{"reboot", "--mac", "02:00:00:00:00:09", "--interface", a, "--wait", kWait},
         "ostrell-cli: no device with MAC address '02:00:00:00:00:09' answered the search; "
         "nothing was sent\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Cli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
    }
    // Search requests are expected here, since the program has to look for a device before it can
    // say that it is missing. Anything else in the record would be a command that got out.
    const auto received = m_sim->Received();
    EXPECT_TRUE(std::all_of(received.begin(), received.end(),
                            [](const RecordedDatagram& d) { return d.kind == "search-request"; }));
}

TEST_F(CliLabTest, BatchGivesConsecutiveAddressesInTheOrderListed)
{
    // The MACs are listed in the reverse of their numeric and configured order, so a program that
    // sorted them or used the order of answers could not pass reliably: kMac2 has to get .70 and
    // kMac1 .71.
    const ProcessResult batch =
        Cli({"batch", "--mac", std::string(kMac2) + "," + kMac1, "--begin", "198.18.1.70",
             "--gateway", "198.18.1.254", "--interface", LabEnv::AAddress(), "--wait", kWait});
    ASSERT_EQ(batch.status, 0) << batch.err;
    // Progress goes to standard error, numbered from 1 out of the total, one line per device with
    // the values it was given.
    EXPECT_EQ(batch.err, std::string("[1/2] ") + kMac2 +
                             ": IP 198.18.1.70, gateway 198.18.1.254: sent\n" + "[2/2] " + kMac1 +
                             ": IP 198.18.1.71, gateway 198.18.1.254: sent\n");
    const auto commands = m_sim->WaitForReceived("set-network", 2);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].targetMac, kMac2);
    EXPECT_EQ(commands[1].targetMac, kMac1);
    // The program has to pause between two devices even when no gap is named on the command line.
    // The times are the simulator's records, and 950 ms is a lower bound; a longer pause passes.
    EXPECT_GE(commands[1].timeMs - commands[0].timeMs, 950);

    const auto after = SearchJson();
    ASSERT_TRUE(after.contains(kMac1) && after.contains(kMac2));
    EXPECT_EQ(after.at(kMac2).at("ip"), "198.18.1.70");
    EXPECT_EQ(after.at(kMac1).at("ip"), "198.18.1.71");
    EXPECT_EQ(after.at(kMac1).at("gateway"), "198.18.1.254");
    // This device starts with DHCP on, and the command line did not mention DHCP: assigning a
    // fixed address in a batch has to switch it off.
    EXPECT_EQ(after.at(kMac1).at("dhcp"), false);
    // A device that was not listed keeps its address.
    EXPECT_EQ(after.at(kMac3).at("ip"), "198.18.1.52");
}

TEST_F(CliLabTest, ResetRestoresFactorySettingsAndRebootSilencesTheDevice)
{
    const std::string a = LabEnv::AAddress();
    // The third device is the one with factory values, so a reset shows as a move from .52 to .99.
    // Its empty dns2, which makes a set refuse, does not stand in the way of a reset.
    const ProcessResult reset = Cli({"reset", "--mac", kMac3, "--interface", a, "--wait", kWait});
    ASSERT_EQ(reset.status, 0) << reset.err;
    const ProcessResult reboot = Cli({"reboot", "--mac", kMac2, "--interface", a, "--wait", kWait});
    ASSERT_EQ(reboot.status, 0) << reboot.err;
    // Both commands are known to have arrived before the next search starts, so that search sees
    // their effect and not the state before them.
    ASSERT_EQ(m_sim->WaitForReceived("factory-reset", 1).size(), 1u);
    const auto reboots = m_sim->WaitForReceived("reboot", 1);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_TRUE(reboots[0].accepted) << reboots[0].reason;

    // Keep this search close behind the reboot: the last check relies on the second device still
    // being silent.
    const auto after = SearchJson();
    ASSERT_TRUE(after.contains(kMac3));
    EXPECT_EQ(after.at(kMac3).at("ip"), "198.18.1.99");
    EXPECT_FALSE(after.contains(kMac2)); // still rebooting
}

// Four ways to give or omit a password, in an order that matters: the two refused runs come first,
// so that the simulator's record can be checked as empty before the two accepted runs add to it.
TEST_F(CliLabTest, PasswordComesFromAFileOrTheEnvironmentNeverFromArguments)
{
    const std::string a = LabEnv::AAddress();
    // Cli() also searches the output for the password, so this run checks that the refusal names
    // the option without repeating its value.
    const ProcessResult onCommandLine =
        Cli({"reboot", "--mac", kMac1, "--password", kPassword, "--interface", a});
    EXPECT_EQ(onCommandLine.status, 2);
    EXPECT_EQ(onCommandLine.err, "ostrell-cli: reboot: unknown option '--password' (see "
                                 "'ostrell-cli reboot --help')\n");

    const ProcessResult missing = Cli({"reboot", "--mac", kMac1, "--interface", a}, std::nullopt);
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.starts_with("ostrell-cli: no password given")) << missing.err;
    // Not even a search request may have gone out: a missing password has to be noticed before the
    // network is used.
    EXPECT_TRUE(m_sim->Received().empty());

    const std::filesystem::path file = m_configPath.string() + ".pw";
    // The file ends in a newline, as an editor would leave it. The device accepts the command
    // below, so the line end cannot have been sent as part of the password.
    std::ofstream(file) << kPassword << '\n';
    // The environment holds a wrong password at the same time, so an accepted command proves that
    // the file takes precedence.
    const ProcessResult fromFile = Cli({"reboot", "--mac", kMac1, "--password-file", file.string(),
                                        "--interface", a, "--wait", kWait},
                                       "wrong-password");
    std::filesystem::remove(file);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    // Sent to another device than the first reboot, because kMac1 may still be silent and the
    // program must find its target by a search before it sends.
    const ProcessResult wrong =
        Cli({"reboot", "--mac", kMac3, "--interface", a, "--wait", kWait}, "wrong-password");
    ASSERT_EQ(wrong.status, 0) << wrong.err; // sent; the device decides

    const auto reboots = m_sim->WaitForReceived("reboot", 2);
    ASSERT_EQ(reboots.size(), 2u);
    // The records are in order of arrival: the first is the run with the file, the second the one
    // with the wrong password. That second run still ended with status 0, which reports sending
    // and not acceptance.
    EXPECT_TRUE(reboots[0].accepted) << reboots[0].reason;
    EXPECT_FALSE(reboots[1].accepted);
}

// A second device answers on segment B with the MAC of a device on segment A:
// the search marks that MAC in every format, and every command to it is
// refused with nothing sent until a search hears it answer one way only.
TEST_F(CliLabTest, CommandsToAMacWithTwoDifferentAnswersAreRefusedUntilOneAnswer)
{
    const std::filesystem::path configB = UniqueTempPath("ostrell-cli-fleet-b");
    // The extra braces make "devices" an array holding one object; without them it would be the
    // object itself. The device copies kMac2's address as well as its MAC, so its name and its
    // segment are what set it apart.
    std::ofstream(configB) << nlohmann::json{{"devices",
                                              {{{"mac", kMac2},
                                                {"ip", "198.18.1.51"},
                                                {"name", "forged"},
                                                {"password", kPassword}}}}}
                                  .dump();
    // Held by a pointer so that the test can stop this simulator halfway through and then repeat a
    // command with one answer left.
    auto forger = std::make_unique<DevSim>(
        LabEnv::BDeviceNamespace(),
        std::vector<std::string>{"--config", DevSimPath(configB), "--quiet"});
    ASSERT_TRUE(forger->Running()) << forger->Output();

    const ProcessResult json =
        Cli({"search", "--interface", "all", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::map<std::string, bool> conflicts;
    for (const auto& device : nlohmann::json::parse(json.out)) {
        conflicts[device.at("mac").get<std::string>()] = device.at("mac_conflict").get<bool>();
    }
    // The mark belongs to the one MAC: the other devices of the fleet stay unmarked although they
    // were found by the same search.
    EXPECT_EQ(conflicts,
              (std::map<std::string, bool>{{kMac1, false}, {kMac2, true}, {kMac3, false}}));
    const ProcessResult csv =
        Cli({"search", "--interface", "all", "--wait", kWait, "--format", "csv"});
    const auto rows = ParseCsv(csv.out);
    // The header and three devices, not four: the two answers for kMac2 are listed as a single
    // row. The map above could not show this, since it would merge a repeated MAC.
    ASSERT_EQ(rows.size(), 4u) << csv.out;
    EXPECT_EQ(rows[0].back(), "mac_conflict");
    for (const auto& row : rows) {
        // Column 10 of the header holds the text "mac", which is how the header row is passed
        // over.
        if (row.at(10) != "mac") {
            EXPECT_EQ(row.back(), row.at(10) == kMac2 ? "true" : "false") << row.at(10);
        }
    }
    const ProcessResult table = Cli({"search", "--interface", "all", "--wait", kWait});
    EXPECT_NE(table.out.find("MAC conflict"), std::string::npos) << table.out;

    const std::string refused = std::string("ostrell-cli: ") + kMac2 +
                                " answered differently (a MAC conflict): no command goes to it "
                                "until a search gets one consistent answer; nothing was sent\n";
    // The batch names kMac1 first, a device without a conflict. It is refused as a whole with the
    // same message, so the check for datagrams below also shows that kMac1 got nothing before
    // kMac2 was reached.
    for (const std::vector<std::string>& command : {
             std::vector<std::string>{"reboot", "--mac", kMac2},
             std::vector<std::string>{"reset", "--mac", kMac2},
             std::vector<std::string>{"set", "--mac", kMac2, "--ip", "198.18.1.61"},
             std::vector<std::string>{"batch", "--mac", std::string(kMac1) + "," + kMac2, "--dhcp"},
         }) {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--interface", "all", "--wait", kWait});
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_EQ(result.err, refused) << command[0];
    }
    // There is no event to wait for when nothing should arrive, so a datagram still on its way
    // gets time to be recorded before the records are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* kind : {"set-network", "factory-reset", "reboot"}) {
        EXPECT_TRUE(m_sim->Received(kind).empty()) << kind << " reached segment A";
        EXPECT_TRUE(forger->Received(kind).empty()) << kind << " reached segment B";
    }

    // From here kMac2 gives one answer again. The program then has to accept the same command, so
    // an earlier conflict does not linger from one run to the next.
    forger.reset();
    std::filesystem::remove(configB);
    const ProcessResult reboot =
        Cli({"reboot", "--mac", kMac2, "--interface", "all", "--wait", kWait});
    EXPECT_EQ(reboot.status, 0) << reboot.err;
    EXPECT_EQ(m_sim->WaitForReceived("reboot", 1).size(), 1u);
}

// A forger answers with the MAC of a device on segment A written in other
// letters: the two are one MAC heard in two ways, so every command to it,
// named in either case, and a plan naming it are refused and no command
// datagram reaches either simulator.
TEST_F(CliLabTest, AMacInOtherLettersIsTheSameMacInConflict)
{
    // The same six bytes, written once with F and once with f. The digits are equal, so a
    // comparison of the plain text would take them for two devices.
    constexpr const char* kUpper = "02:4F:53:00:00:00";
    constexpr const char* kLower = "02:4f:53:00:00:00";
    // Both devices get the same address, mask and password, which leaves the letter case of the
    // MAC and the segment as the configured differences.
    const auto startDevice = [](const std::string& networkNamespace, const char* mac,
                                const std::filesystem::path& config) {
        std::ofstream(config) << nlohmann::json{{"devices",
                                                 {{{"mac", mac},
                                                   {"ip", "198.18.1.60"},
                                                   {"mask", "255.255.255.0"},
                                                   {"password", kPassword}}}}}
                                     .dump();
        return std::make_unique<DevSim>(
            networkNamespace, std::vector<std::string>{"--config", DevSimPath(config), "--quiet"});
    };
    const std::filesystem::path realConfig = UniqueTempPath("ostrell-cli-real");
    const std::filesystem::path forgerConfig = UniqueTempPath("ostrell-cli-forger");
    const std::filesystem::path plan = UniqueTempPath("ostrell-cli-plan").string() + ".csv";
    // The fixture's fleet already runs in the first namespace of segment A, so this device uses
    // the second. Three simulators are then active, and the fleet's serves as a further witness
    // that no command went out.
    const auto real = startDevice(LabEnv::ADeviceNamespaces().at(1), kUpper, realConfig);
    const auto forger = startDevice(LabEnv::BDeviceNamespace(), kLower, forgerConfig);
    ASSERT_TRUE(real->Running()) << real->Output();
    ASSERT_TRUE(forger->Running()) << forger->Output();

    const ProcessResult json =
        Cli({"search", "--interface", "all", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // Both spellings are collected because the test does not fix which one the program prints.
    std::vector<std::pair<std::string, bool>> heard;
    for (const auto& device : nlohmann::json::parse(json.out)) {
        const std::string mac = device.at("mac").get<std::string>();
        if (mac == kUpper || mac == kLower) {
            heard.emplace_back(mac, device.at("mac_conflict").get<bool>());
        }
    }
    // One entry means that the two answers were merged into one device; two entries would mean
    // that the MACs were compared as text.
    ASSERT_EQ(heard.size(), 1u) << json.out;
    EXPECT_TRUE(heard[0].second) << "the case variant raised no MAC conflict";

    struct Case
    {
        std::vector<std::string> command;
        std::string refusal;
    };
    // Just the part after the MAC, since the message starts with the MAC and its spelling is left
    // open here. For the same reason the loop below searches for the text instead of comparing the
    // whole error.
    const std::string conflict = " answered differently (a MAC conflict): no command goes to it";
    const std::string blocked = "rows are invalid or in conflict; nothing was sent";
    std::vector<Case> cases;
    for (const char* mac : {kUpper, kLower}) {
        // The user's spelling must not matter either: a command that names the MAC in upper or in
        // lower case has to meet the same conflict. In the batch, kMac1 is once more a device
        // without a conflict that must get nothing.
        cases.push_back({{"reboot", "--mac", mac}, conflict});
        cases.push_back({{"reset", "--mac", mac}, conflict});
        cases.push_back({{"set", "--mac", mac, "--ip", "198.18.1.61"}, conflict});
        cases.push_back({{"batch", "--mac", std::string(kMac1) + "," + mac, "--dhcp"}, conflict});
    }
    for (const char* mac : {kUpper, kLower}) {
        std::ofstream(plan) << "mac,ip\n" << mac << ",198.18.1.61\n";
        cases.push_back({{"plan", "apply", plan.string(), "--gap", "0"}, blocked});
    }
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.command;
        arguments.insert(arguments.end(), {"--interface", "all", "--wait", kWait});
        // The arguments are attached to any failure in this pass, as the checks below look alike
        // for every case.
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.refusal), std::string::npos) << result.err;
    }
    // Gives a late datagram time to be recorded, as the checks below look for the absence of one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each kind of command is looked for at both claimants of the MAC and at the fleet, which
    // would also catch the batch's command to kMac1.
    for (const char* kind : {"set-network", "factory-reset", "reboot"}) {
        EXPECT_TRUE(real->Received(kind).empty()) << kind << " reached the device";
        EXPECT_TRUE(forger->Received(kind).empty()) << kind << " reached the forger";
        EXPECT_TRUE(m_sim->Received(kind).empty()) << kind << " reached segment A's fleet";
    }
    for (const auto& path : {realConfig, forgerConfig, plan}) {
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace ostrell::cli::lab
