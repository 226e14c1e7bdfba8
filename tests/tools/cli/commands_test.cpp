// The commands against a fake link: what each sends, byte for byte in the
// settings block, and that every refusal happens before anything is sent.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "fake_device_link.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

using testing_support::FakeDeviceLink;

constexpr const char* kPassword = "Pw-31415";

// Every address here is valid, so commands that keep the device's own fields pass the address
// checks; tests that need a bad one overwrite it afterwards.
DeviceInfo MakeDevice(const std::string& mac, const std::string& ip)
{
    DeviceInfo device;
    device.SetMacAddress(mac);
    device.SetIpAddress(ip);
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.1");
    device.SetPrimaryDns("198.18.1.2");
    device.SetSecondaryDns("198.18.1.3");
    // Neither 0 nor 1, the values that switching DHCP off and on write, so a test can tell a byte
    // left alone from one rewritten.
    device.SetDhcpByte(2);
    device.SetWebPort(80);
    device.SetDataPort(8000);
    device.SetDeviceNameBytes("cam");
    // Bytes the tool must carry back untouched: reserved bytes after the DHCP
    // byte, the tail of the IP and gateway fields, the reserved block end.
    auto bytes = device.Bytes();
    // Written after the setters, so none of them can overwrite the markers. Bytes() has to give a
    // view of the device itself: with a copy the markers would be lost on return.
    bytes[149] = 0xA1;
    // Offset 40 lies well past the longest accepted address text of 15 characters, so a write that
    // stays within the text cannot reach it.
    bytes[DeviceInfo::kIpAddressOffset + 40] = 0xA2;
    bytes[DeviceInfo::kDefaultGatewayOffset + 20] = 0xA3;
    bytes[kDeviceInfoSize - 1] = 0xA4;
    return device;
}

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// Each test runs whole command lines through RunCli and then inspects what the fake link recorded.
// The link and the pause lists live as long as the test, not the run: sent commands and search
// counts add up over several RunTool calls, so a test either clears link.sent or expects the
// running total.
class CommandsTest : public testing::Test
{
protected:
    ToolRun RunTool(std::vector<std::string> args)
    {
        std::ostringstream out;
        std::ostringstream err;
        // The pause callback records instead of sleeping, so batches finish at once. It also notes
        // how many commands had gone out at that moment, which shows on which side of a send the
        // pause fell.
        CliContext context{link, out, err, passwords, [this](std::uint32_t ms) {
                               pauses.push_back(ms);
                               pausesAfterSends.push_back(link.sent.size());
                           }};
        const int status = RunCli(args, context);
        const ToolRun run{status, out.str(), err.str()};
        // The password never reaches the output, whatever happened.
        EXPECT_EQ(run.out.find(kPassword), std::string::npos);
        EXPECT_EQ(run.err.find(kPassword), std::string::npos);
        return run;
    }

    // The password comes from the environment value, so commands run without a prompt. The last
    // digit of a MAC is its index in link.devices plus one: 00:11:22:33:44:03 is devices[2].
    void SetUp() override
    {
        passwords.environmentValue = kPassword;
        link.devices = {MakeDevice("00:11:22:33:44:01", "198.18.1.10"),
                        MakeDevice("00:11:22:33:44:02", "198.18.1.11"),
                        MakeDevice("00:11:22:33:44:03", "198.18.1.12")};
    }

    FakeDeviceLink link;
    PasswordSources passwords;
    std::vector<std::uint32_t> pauses;
    std::vector<std::size_t> pausesAfterSends;
};

TEST_F(CommandsTest, SearchStatusesAndOptionsReachTheLink)
{
    ToolRun run =
        RunTool({"search", "--interface", "198.18.2.1", "--wait", "250", "--format", "csv"});
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(link.lastInterface, "198.18.2.1");
    EXPECT_EQ(link.lastWindowMs, 250u);
    // One header line and three devices make four lines.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);

    run = RunTool({"search"});
    EXPECT_EQ(link.lastInterface, "");
    EXPECT_EQ(link.lastWindowMs, 3000u);

    link.devices.clear();
    run = RunTool({"search", "--format", "json"});
    // An empty search has its own status, and standard output still holds a complete JSON
    // document; the explanation goes to standard error, where it cannot spoil the parsing.
    EXPECT_EQ(run.status, kExitNoDevice);
    EXPECT_EQ(run.out, "[]\n");
    EXPECT_EQ(run.err, "ostrell-cli: no device answered\n");

    // The number must be the whole text and in range: 1e3 may be taken neither as 1 nor as 1000.
    // An empty --interface is refused even though leaving the option out hands the same empty text
    // to the link, so a blank value cannot quietly pass for the default.
    for (const auto& args : std::vector<std::vector<std::string>>{{"search", "--format", "xml"},
                                                                  {"search", "--wait", "0"},
                                                                  {"search", "--wait", "600001"},
                                                                  {"search", "--wait", "-5"},
                                                                  {"search", "--wait", "1e3"},
                                                                  {"search", "--interface", ""}}) {
        // Earlier searches in this test have already raised the counter, so each refusal is
        // compared with the value just before it.
        const int searchesBefore = link.searches;
        run = RunTool(args);
        EXPECT_EQ(run.status, kExitError) << testing::PrintToString(args);
        EXPECT_EQ(link.searches, searchesBefore);
        EXPECT_TRUE(run.err.starts_with("ostrell-cli: ")) << run.err;
    }
}

TEST_F(CommandsTest, SearchThatFillsTheBoundSaysSoAndStillListsEveryDevice)
{
    struct Case
    {
        // Three answers under a bound of 3 leave it open whether a fourth device was dropped, so
        // the tool warns; under a bound of 4 a slot stays free and the list is complete. The
        // warning changes neither the status nor the four CSV lines.
        std::uint32_t bound;
        bool told;
    };
    // The fixture answers with three devices.
    for (const Case c : {Case{3, true}, Case{4, false}}) {
        link.recordBound = c.bound;
        const ToolRun run = RunTool({"search", "--format", "csv"});
        EXPECT_EQ(run.status, kExitSuccess);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
        if (c.told) {
            EXPECT_EQ(run.err, "ostrell-cli: the search kept its limit of 3 devices; more devices "
                               "may have answered and are not listed\n");
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST_F(CommandsTest, SetReplacesOnlyTheGivenFieldsWithSixteenByteWrites)
{
    const ToolRun run = RunTool({"set", "--mac", "00:11:22:33:44:02", "--ip", "10.1.2", "--dns2",
                                 "198.18.9.9", "--dhcp", "off", "--user", "operator"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    ASSERT_EQ(link.sent.size(), 1u);
    const auto& command = link.sent[0];
    EXPECT_EQ(command.kind, "set-network");
    EXPECT_EQ(command.targetMac, "00:11:22:33:44:02");
    EXPECT_EQ(command.credentials.userName, "operator");
    EXPECT_EQ(command.credentials.password, kPassword);

    // The expected block starts as the device's own record and gets the same three edits, so
    // comparing all of it also catches a change to a field that was not named, such as the mask or
    // the gateway.
    DeviceInfo expected = link.devices[1];
    expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, "10.1.2");
    expected.StoreAddressText(DeviceInfo::AddressField::SecondaryDns, "198.18.9.9");
    expected.SetDhcpEnabled(false);
    const auto settings = expected.NetworkSettings();
    EXPECT_EQ(command.settings, std::vector<std::uint8_t>(settings.begin(), settings.end()));
    // The short form goes out as typed; the reserved tail of the field stays.
    const DeviceInfo sent = command.SettingsOf(link.devices[1]);
    EXPECT_EQ(sent.IpAddress(), "10.1.2");
    EXPECT_EQ(sent.Bytes()[DeviceInfo::kIpAddressOffset + 40], 0xA2);
    EXPECT_EQ(sent.Bytes()[149], 0xA1);
    EXPECT_EQ(run.out, "set-network command sent to 00:11:22:33:44:02\n");
}

TEST_F(CommandsTest, SetWithoutChangesSendsTheDevicesOwnBlockAndDhcpOnWritesOne)
{
    ASSERT_EQ(RunTool({"set", "--mac", "00:11:22:33:44:01"}).status, kExitSuccess);
    ASSERT_EQ(RunTool({"set", "--mac", "00:11:22:33:44:01", "--dhcp", "on"}).status, kExitSuccess);
    ASSERT_EQ(link.sent.size(), 2u);
    // With no options the block equals the one the device reported, and it is still sent: set does
    // not treat an empty change as nothing to do.
    const auto own = link.devices[0].NetworkSettings();
    EXPECT_EQ(link.sent[0].settings, std::vector<std::uint8_t>(own.begin(), own.end()));
    EXPECT_EQ(link.sent[0].settings[0], 2); // the device's own DHCP byte, untouched
    // The DHCP byte comes first in the block. It moves from 2 to 1 only because --dhcp on was
    // given.
    EXPECT_EQ(link.sent[1].settings[0], 1);
}

TEST_F(CommandsTest, SetRefusesInvalidAddressesBeforeSearchingAndSendsNothing)
{
    struct Case
    {
        std::vector<std::string> extra;
        std::string message;
    };
    const Case cases[] = {
        {{"--ip", "255.255.255.255"}, "--ip '255.255.255.255' is not a valid IPv4 address"},
        {{"--mask", "255.255.255.256"}, "--mask '255.255.255.256' is not a valid IPv4 address"},
        {{"--gateway", ""}, "--gateway '' is not a valid IPv4 address"},
        {{"--dns1", "1.2.3.4.5"}, "--dns1 '1.2.3.4.5' is not a valid IPv4 address"},
        {{"--dns2", "0x1.0x2.0x3.0x44"}, "--dns2 '0x1.0x2.0x3.0x44' is longer than 15 characters"},
        {{"--dhcp", "yes"}, "--dhcp 'yes' is neither on nor off"},
        {{"--user", "sixteen-bytes!!!"}, "the user name is longer than 15 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"set", "--mac", "00:11:22:33:44:01"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitError);
        EXPECT_EQ(run.err, "ostrell-cli: " + c.message + "\n");
    }
    EXPECT_EQ(link.searches, 0);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(CommandsTest, SetRefusesADevicesOwnInvalidAddressNamingIt)
{
    link.devices[0].SetSecondaryDns("");
    // The whole block goes out, including the fields the user left alone, so the device's own
    // addresses have to pass the check too. That is only possible after the search, unlike the
    // checks on option values.
    ToolRun run = RunTool({"set", "--mac", "00:11:22:33:44:01", "--ip", "198.18.1.50"});
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.err, "ostrell-cli: the device's secondary DNS '' is not a valid IPv4 address; "
                       "give --dns2; nothing was sent\n");
    EXPECT_TRUE(link.sent.empty());

    // The device chose every byte of that text: it is quoted with visible
    // escapes, never raw (here an OSC 52 clipboard write, C1 CSI and DEL),
    // on every system alike.
    link.devices[0].SetSubnetMask("\x1b]52;c;aGk=\x07\xc2\x9b\x7f\\");
    // The two bytes c2 9b are one UTF-8 character and become one escape, while single control
    // bytes are written as \x1b or \x07. The backslash in the text is doubled, so it cannot be
    // mistaken for the start of an escape.
    const std::string csi = "\\u009b";
    run = RunTool({"set", "--mac", "00:11:22:33:44:01"});
    EXPECT_EQ(run.status, kExitError);
    // The secondary DNS is still empty here, but only the mask is named: one bad address is
    // reported at a time.
    EXPECT_EQ(run.err,
              "ostrell-cli: the device's subnet mask '\\x1b]52;c;aGk=\\x07" + csi +
                  "\\x7f\\\\' is not a valid IPv4 address; give --mask; nothing was sent\n");
    EXPECT_TRUE(link.sent.empty());
    link.devices[0].SetSubnetMask("255.255.255.0");

    // An option that replaces the bad field is enough; the empty secondary DNS is not sent. The
    // count of 1 also confirms that the two refused runs sent nothing.
    run = RunTool({"set", "--mac", "00:11:22:33:44:01", "--dns2", "198.18.1.4"});
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(CommandsTest, UnknownMacsAreRefusedAndLetterCaseIsForgiven)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"set", "--mac", "00:11:22:33:44:99"},
             {"reset", "--mac", "00:11:22:33:44:99"},
             {"reboot", "--mac", "00:11:22:33:44:99"},
             {"batch", "--mac", "00:11:22:33:44:01,00:11:22:33:44:99", "--dhcp"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitError);
        EXPECT_EQ(run.err, "ostrell-cli: no device with MAC address '00:11:22:33:44:99' "
                           "answered the search; nothing was sent\n");
    }
    EXPECT_TRUE(link.sent.empty());

    link.devices[2].SetMacAddress("AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(RunTool({"reboot", "--mac", "aa:bb:cc:dd:ee:ff"}).status, kExitSuccess);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].targetMac, "AA:BB:CC:DD:EE:FF"); // the device's own text

    // Two spellings of one device would give it two addresses of the run.
    link.sent.clear();
    const ToolRun run = RunTool({"batch", "--mac", "AA:BB:CC:DD:EE:FF,aa:bb:cc:dd:ee:ff", "--begin",
                                 "198.18.1.50", "--gateway", "198.18.1.1"});
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.err, "ostrell-cli: the MAC addresses 'AA:BB:CC:DD:EE:FF' and "
                       "'aa:bb:cc:dd:ee:ff' name the same device\n");
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(CommandsTest, ResetAndRebootSendTheirCommandWithTheCredentials)
{
    EXPECT_EQ(RunTool({"reset", "--mac", "00:11:22:33:44:03"}).out,
              "factory-reset command sent to 00:11:22:33:44:03\n");
    EXPECT_EQ(RunTool({"reboot", "--mac", "00:11:22:33:44:01", "--user", "op"}).out,
              "reboot command sent to 00:11:22:33:44:01\n");
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].kind, "factory-reset");
    EXPECT_EQ(link.sent[0].credentials.userName, "admin");
    EXPECT_EQ(link.sent[1].kind, "reboot");
    EXPECT_EQ(link.sent[1].credentials.userName, "op");
    EXPECT_EQ(link.sent[1].credentials.password, kPassword);

    // From here on the fake fails every send with the system's text. The confirmation line must
    // then be missing from standard output.
    link.sendOutcome = {ostrell::SendEnd::Refused, "Operation not permitted"};
    for (const char* command : {"reboot", "reset", "set"}) {
        const ToolRun run = RunTool({command, "--mac", "00:11:22:33:44:01"});
        EXPECT_EQ(run.status, kExitError);
        EXPECT_EQ(run.out, "");
        // The comparison goes through std::string because command is a char pointer, and comparing
        // two pointers would not compare the texts. The messages use the kind of the sent command,
        // not the word typed: reset becomes factory-reset.
        const std::string what = command == std::string("reboot")  ? "reboot"
                                 : command == std::string("reset") ? "factory-reset"
                                                                   : "set-network";
        EXPECT_EQ(run.err, "ostrell-cli: the " + what +
                               " command to 00:11:22:33:44:01 could not be sent: the system "
                               "refused to send it: Operation not permitted\n");
    }
}

// A MAC the search heard in two different ways gets no command, and a batch
// that names it sends nothing at all; the search lists the device with its
// mark.
TEST_F(CommandsTest, CommandsToAMacInConflictAreRefusedWithNothingSent)
{
    link.macConflicts = {"00:11:22:33:44:02"};
    // The MAC in conflict is once the last and once the first of a batch: its neighbour gets no
    // command in either position, so the whole list has to be checked before the first send.
    const std::vector<std::vector<std::string>> commands = {
        {"reboot", "--mac", "00:11:22:33:44:02"},
        {"reset", "--mac", "00:11:22:33:44:02"},
        {"set", "--mac", "00:11:22:33:44:02", "--ip", "198.18.1.60"},
        {"set", "--mac", "00:11:22:33:44:02", "--dhcp", "on"},
        {"batch", "--mac", "00:11:22:33:44:01,00:11:22:33:44:02", "--dhcp"},
        {"batch", "--mac", "00:11:22:33:44:02,00:11:22:33:44:03", "--begin", "198.18.1.60",
         "--gateway", "198.18.1.1"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[2]);
        const ToolRun run = RunTool(command);
        EXPECT_EQ(run.status, kExitError);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "ostrell-cli: 00:11:22:33:44:02 answered differently (a MAC "
                           "conflict): no command goes to it until a search gets one consistent "
                           "answer; nothing was sent\n");
    }
    EXPECT_TRUE(link.sent.empty());

    const ToolRun search = RunTool({"search", "--format", "csv"});
    EXPECT_EQ(search.status, kExitSuccess);
    // The last column is the conflict mark, false here and true for the next device. The match
    // runs from the comma before the MAC to the line end, so an added or moved column in that
    // stretch fails the test.
    EXPECT_NE(search.out.find(",00:11:22:33:44:01,80,8000,,false,,true,false,false\n"),
              std::string::npos)
        << search.out;
    EXPECT_NE(search.out.find(",00:11:22:33:44:02,80,8000,,false,,true,false,true\n"),
              std::string::npos);

    // A later search that hears every device one way: commands go out again.
    link.macConflicts.clear();
    // The verdict comes from the search of the same run, so an earlier conflict leaves nothing
    // behind that has to be cleared.
    EXPECT_EQ(RunTool({"reboot", "--mac", "00:11:22:33:44:02"}).status, kExitSuccess);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].targetMac, "00:11:22:33:44:02");
}

TEST_F(CommandsTest, NoPasswordSourceMeansNothingIsSearchedOrSent)
{
    // The fixture sets up no other source, so removing this value leaves none. The password is
    // settled before the search, which spares the user the wait for a command that cannot go out.
    passwords.environmentValue.reset();
    const ToolRun run = RunTool({"reboot", "--mac", "00:11:22:33:44:01"});
    EXPECT_EQ(run.status, kExitError);
    EXPECT_TRUE(run.err.starts_with("ostrell-cli: no password given")) << run.err;
    EXPECT_EQ(link.searches, 0);
}

TEST_F(CommandsTest, BatchGivesConsecutiveAddressesInTheOrderListedWithAPauseAfterEach)
{
    const ToolRun run = RunTool({"batch", "--mac", "00:11:22:33:44:03,00:11:22:33:44:01", "--begin",
                                 "198.18.1.255", "--gateway", "198.18.2.1"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    ASSERT_EQ(link.sent.size(), 2u);
    const DeviceInfo first = link.sent[0].SettingsOf(link.devices[2]);
    const DeviceInfo second = link.sent[1].SettingsOf(link.devices[0]);
    EXPECT_EQ(link.sent[0].targetMac, "00:11:22:33:44:03");
    EXPECT_EQ(first.IpAddress(), "198.18.1.255");
    EXPECT_EQ(second.IpAddress(), "198.18.2.0");
    for (const DeviceInfo* sent : {&first, &second}) {
        EXPECT_EQ(sent->DefaultGateway(), "198.18.2.1");
        // Giving a fixed address turns DHCP off, from 2 to 0, without --dhcp being named.
        EXPECT_EQ(sent->DhcpByte(), 0);
        EXPECT_EQ(sent->SubnetMask(), "255.255.255.0"); // the device's own
        EXPECT_EQ(sent->Bytes()[DeviceInfo::kDefaultGatewayOffset + 20], 0xA3);
        EXPECT_EQ(sent->Bytes()[kDeviceInfoSize - 1], 0xA4);
    }
    // The last device is followed by a pause as well. The recorded counts of 1 and 2 put each
    // pause after its send; pauses before the sends would give 0 and 1.
    EXPECT_EQ(pauses, (std::vector<std::uint32_t>{1000, 1000}));
    EXPECT_EQ(pausesAfterSends, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(run.err, "[1/2] 00:11:22:33:44:03: IP 198.18.1.255, gateway 198.18.2.1: sent\n"
                       "[2/2] 00:11:22:33:44:01: IP 198.18.2.0, gateway 198.18.2.1: sent\n");
}

TEST_F(CommandsTest, BatchStopsAtTheEndAddressAndAnEndNotAboveBeginSetsNoLimit)
{
    const std::string all = "00:11:22:33:44:01,00:11:22:33:44:02,00:11:22:33:44:03";
    struct Case
    {
        std::string end;
        std::size_t sent;
    };
    for (const Case& c : {Case{"198.18.1.51", 2}, Case{"198.18.1.50", 3}, Case{"198.18.1.1", 3},
                          Case{"198.18.1.60", 3}}) {
        link.sent.clear();
        const ToolRun run = RunTool({"batch", "--mac", all, "--begin", "198.18.1.50", "--end",
                                     c.end, "--gateway", "198.18.1.1"});
        EXPECT_EQ(run.status, kExitSuccess) << c.end;
        EXPECT_EQ(link.sent.size(), c.sent) << c.end;
        if (c.sent == 2) {
            EXPECT_NE(run.err.find("[3/3] 00:11:22:33:44:03: skipped, past the end address"),
                      std::string::npos);
        }
    }
}

TEST_F(CommandsTest, BatchDhcpSwitchesEveryDeviceAndKeepsItsAddresses)
{
    const ToolRun run =
        RunTool({"batch", "--mac", "00:11:22:33:44:01,00:11:22:33:44:02", "--dhcp"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    ASSERT_EQ(link.sent.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        DeviceInfo expected = link.devices[i];
        expected.SetDhcpEnabled(true);
        const auto settings = expected.NetworkSettings();
        // Comparing the complete block shows that the DHCP setting is the only thing that changes.
        EXPECT_EQ(link.sent[i].settings,
                  std::vector<std::uint8_t>(settings.begin(), settings.end()));
    }
    EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(CommandsTest, BatchRefusesBadInputBeforeSending)
{
    const std::string two = "00:11:22:33:44:01,00:11:22:33:44:02";
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // All of these can be judged from the command line alone, before a search. A repeated MAC
    // would get two commands, and the long one has 23 characters where 19 fit.
    const Case cases[] = {
        {{"--mac", two, "--begin", "198.18.1.256", "--gateway", "198.18.1.1"},
         "--begin '198.18.1.256' is not a valid IPv4 address"},
        {{"--mac", two, "--begin", "198.18.1.5", "--gateway", "x"},
         "--gateway 'x' is not a valid IPv4 address"},
        {{"--mac", two, "--begin", "198.18.1.5", "--end", "1.2.3.999", "--gateway", "198.18.1.1"},
         "--end '1.2.3.999' is not a valid IPv4 address"},
        {{"--mac", two, "--begin", "198.18.1.5"}, "batch: --gateway is required"},
        {{"--mac", two}, "batch: give --begin and --gateway, or --dhcp"},
        {{"--mac", two, "--dhcp", "--gateway", "198.18.1.1"},
         "batch: --dhcp cannot be combined with --gateway"},
        {{"--mac", "00:11:22:33:44:01,,00:11:22:33:44:02", "--dhcp"},
         "an empty MAC address was given"},
        {{"--mac", "00:11:22:33:44:01,00:11:22:33:44:01", "--dhcp"},
         "the MAC address '00:11:22:33:44:01' is listed twice"},
        {{"--mac", "00:11:22:33:44:01:55:66", "--dhcp"},
         "the MAC address '00:11:22:33:44:01:55:66' is longer than 19 characters"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"batch"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitError);
        EXPECT_EQ(run.err, "ostrell-cli: " + c.message + "\n");
    }
    EXPECT_EQ(link.searches, 0);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(pauses.empty());
}

TEST_F(CommandsTest, BatchGoesOnAfterARefusedSendAndNamesTheDevicesAtTheEnd)
{
    link.refusedMacs = {"00:11:22:33:44:01", "00:11:22:33:44:02"};
    const ToolRun run = RunTool(
        {"batch", "--mac", "00:11:22:33:44:01,00:11:22:33:44:02,00:11:22:33:44:03", "--dhcp"});
    EXPECT_EQ(run.status, kExitError);
    // The fake records the attempts it refuses as well, hence three entries for one success. A
    // refused send is followed by its pause like any other.
    EXPECT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(pauses.size(), 3u);
    EXPECT_EQ(run.err,
              "[1/3] 00:11:22:33:44:01: DHCP on: could not be sent: the system refused to send "
              "it: Operation not permitted\n"
              "[2/3] 00:11:22:33:44:02: DHCP on: could not be sent: the system refused to send "
              "it: Operation not permitted\n"
              "[3/3] 00:11:22:33:44:03: DHCP on: sent\n"
              "ostrell-cli: 2 of 3 commands could not be sent, to 00:11:22:33:44:01, "
              "00:11:22:33:44:02\n");
}

TEST_F(CommandsTest, HelpGoesToStandardOutputWithStatusZero)
{
    const ToolRun run = RunTool({"batch", "--help"});
    // Help wins over the check of the options: a batch with neither --begin nor --dhcp is
    // otherwise refused.
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_TRUE(run.out.starts_with("Usage: ostrell-cli batch")) << run.out;
    EXPECT_EQ(link.searches, 0);
}

} // namespace
} // namespace ostrell::cli
