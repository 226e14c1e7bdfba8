// ostrell-cli against the faults a real segment and a real host bring: a
// labelled interface address, another host's empty datagrams, a port held by
// another program, a firewall that refuses the commands, and devices whose
// texts carry terminal control sequences. Linux only (ip, nft, sockets in
// the test process).
#include "cli_lab_fixture.h"
#include "fleet_generator.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::cli::lab {
namespace {

// Raw terminal control characters: C0 other than the line end, DEL, and C1
// (U+0080..U+009F as UTF-8).
bool HasRawControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return true;
        }
        if (byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

TEST_F(CliLabTest, SearchOnALabelledAddressFindsItsSegment)
{
    ScopedLabChange label(
        {"ip", "addr", "add", "198.18.1.2/24", "dev", "lab-a", "label", "lab-a:1"},
        {"ip", "addr", "del", "198.18.1.2/24", "dev", "lab-a"});
    ASSERT_TRUE(label.Applied());
    const ProcessResult result =
        Cli({"search", "--interface", "198.18.1.2", "--wait", kWait, "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out).size(), 3u);
    const auto requests = m_sim->Received("search-request");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].from, "198.18.1.2:16258");
}

TEST_F(CliLabTest, EmptyDatagramsFromAnotherHostDoNotCutTheSearchShort)
{
    // 200 devices answering over 2.5 s while another host sends an empty
    // datagram every 100 ms.
    DevSim many(LabEnv::ADeviceNamespaces().at(1),
                {"--count", "200", "--jitter-ms", "2500", "--id-base", "1000", "--ip-base",
                 "198.18.1.100", "--quiet"});
    DevSim noise(LabEnv::ADeviceNamespaces().at(2),
                 {"--count", "0", "--stray-empty-every-ms", "100", "--quiet"});
    ASSERT_TRUE(many.Running()) << many.Output();
    ASSERT_TRUE(noise.Running()) << noise.Output();
    const ProcessResult result =
        Cli({"search", "--interface", LabEnv::AAddress(), "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out).size(), 203u);
}

TEST_F(CliLabTest, ASearchThatCannotStartExitsTwoWithTheReason)
{
    // Another program holds the port without sharing it.
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(16258);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    const ProcessResult taken =
        Cli({"search", "--interface", LabEnv::AAddress(), "--wait", "300", "--format", "json"});
    ::close(holder);
    EXPECT_EQ(taken.status, 2);
    EXPECT_EQ(taken.out, "");
    EXPECT_EQ(taken.err,
              "ostrell-cli: the search could not start: port 16258 is in use by another program\n");
    EXPECT_TRUE(m_sim->Received("search-request").empty());
}

TEST_F(CliLabTest, CommandsAFirewallDropsExitTwoNamingTheDeviceAndTheError)
{
    // Drops the command datagrams only (UDP lengths 72 and 648); searches pass.
    ScopedOutgoingDrop drop("{ 72, 648 }");
    ASSERT_TRUE(drop.Applied());
    const std::string a = LabEnv::AAddress();
    const std::string refused = ": the system refused to send it: Operation not permitted";

    const ProcessResult set =
        Cli({"set", "--mac", kMac1, "--ip", "198.18.1.60", "--interface", a, "--wait", kWait});
    EXPECT_EQ(set.status, 2);
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "ostrell-cli: the set-network command to " + std::string(kMac1) +
                           " could not be sent" + refused + "\n");
    const ProcessResult reboot = Cli({"reboot", "--mac", kMac2, "--interface", a, "--wait", kWait});
    EXPECT_EQ(reboot.status, 2);
    EXPECT_EQ(reboot.out, "");
    EXPECT_EQ(reboot.err, "ostrell-cli: the reboot command to " + std::string(kMac2) +
                              " could not be sent" + refused + "\n");
    const ProcessResult batch = Cli({"batch", "--mac", std::string(kMac1) + "," + kMac2, "--dhcp",
                                     "--interface", a, "--wait", kWait});
    EXPECT_EQ(batch.status, 2);
    EXPECT_TRUE(batch.err.ends_with("ostrell-cli: 2 of 2 commands could not be sent, to " +
                                    std::string(kMac1) + ", " + kMac2 + "\n"))
        << batch.err;
    EXPECT_TRUE(m_sim->Received("set-network").empty());
    EXPECT_TRUE(m_sim->Received("reboot").empty());
}

TEST_F(CliLabTest, DeviceTextsNeverReachTheTerminalRaw)
{
    DevSim hostile(LabEnv::ADeviceNamespaces().at(1),
                   {"--count", "0", "--control-texts", "--id-base", "300", "--quiet"});
    ASSERT_TRUE(hostile.Running()) << hostile.Output();
    const std::string a = LabEnv::AAddress();

    const ProcessResult json =
        Cli({"search", "--interface", a, "--wait", kWait, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_FALSE(HasRawControl(json.out)) << json.out;
    std::string hostileMac;
    for (const auto& device : nlohmann::json::parse(json.out)) {
        if (device.at("name") == devsim::kControlName) {
            // Escaped on the way, the values still decode to the exact texts.
            EXPECT_EQ(device.at("model"), devsim::kControlModel);
            EXPECT_EQ(device.at("mask"), devsim::kControlMask);
            hostileMac = device.at("mac");
        }
    }
    ASSERT_FALSE(hostileMac.empty()) << json.out;

    for (const char* format : {"csv", "table"}) {
        const ProcessResult shown =
            Cli({"search", "--interface", a, "--wait", kWait, "--format", format});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_FALSE(HasRawControl(shown.out)) << format;
        EXPECT_NE(shown.out.find("?]0;owned??[2J"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("OS?2J?"), std::string::npos) << shown.out;
    }

    // The refusal quotes the device's mask with visible escapes.
    const ProcessResult set = Cli({"set", "--mac", hostileMac, "--interface", a, "--wait", kWait});
    EXPECT_EQ(set.status, 2);
    EXPECT_FALSE(HasRawControl(set.err)) << set.err;
    EXPECT_NE(set.err.find("subnet mask '\\x1b]52;c;aGk=\\x07' is not a valid IPv4 address"),
              std::string::npos)
        << set.err;
    EXPECT_TRUE(hostile.Received("set-network").empty());
}

} // namespace
} // namespace ostrell::cli::lab
