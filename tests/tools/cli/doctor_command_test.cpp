// The doctor's logic on a host and a link of the test's own: which search
// it runs, how answers are counted per interface, the exit status and what
// it prints. The real host's checks run in cli_doctor_lab_test.
#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "fake_device_link.h"
#include "platform/ipv4_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ostrell::cli {
namespace {

using platform::HostInterface;
using testing_support::FakeDeviceLink;

// A healthy interface with one address: a test that wants a problem has to add it.
HostInterface Interface(std::string name, std::string address)
{
    HostInterface host;
    host.name = std::move(name);
    host.up = true;
    host.running = true;
    host.kind = platform::InterfaceKind::Ethernet;
    host.addresses = {{std::move(address), 24}};
    return host;
}

class DoctorCommandTest : public testing::Test
{
protected:
    struct Run
    {
        int status;
        std::string out;
        std::string err;
    };

    // Runs the doctor through RunCli with the host replaced by m_interfaces and m_findings and the
    // search by m_link. No password is supplied and the pause does nothing, as these runs need
    // neither.
    Run Doctor(std::vector<std::string> args)
    {
        args.insert(args.begin(), "doctor");
        std::ostringstream out, err;
        CliContext context{m_link, out, err, {}, [](std::uint32_t) {}};
        context.doctorHost.listInterfaces = [this] { return m_interfaces; };
        context.doctorHost.gatherFindings = [this](std::vector<HostInterface> interfaces) {
            // A copy, because the loop adds interfaces: a second run in the same test would
            // otherwise report those of the first as well.
            diagnosis::HostFindings findings = m_findings;
            for (HostInterface& host : interfaces) {
                // Every interface the doctor passes in gets an open firewall, so the firewall
                // never decides a verdict in these tests.
                platform::FirewallFinding open;
                open.state = platform::FirewallState::Open;
                open.tool = "nftables";
                findings.interfaces.push_back({std::move(host), open});
            }
            return findings;
        };
        const int status = RunCli(args, context);
        return {status, out.str(), err.str()};
    }

    // Adds a device and the local address its answer came in on; the two lists match by index, so
    // they have to grow together. The MAC ends in the number of devices so far, which keeps it
    // unique over several calls and well formed for the first ten, 00 to 09.
    void Answer(std::size_t count, const char* local)
    {
        for (std::size_t i = 0; i < count; ++i) {
            DeviceInfo device;
            device.SetMacAddress("02:00:00:00:00:0" + std::to_string(m_link.devices.size()));
            m_link.devices.push_back(device);
            m_link.arrivals.push_back({*platform::ParseIpv4Text(local), 24});
        }
    }

    FakeDeviceLink m_link;
    std::vector<HostInterface> m_interfaces = {Interface("eth0", "192.168.1.20"),
                                               Interface("eth1", "10.0.0.1")};
    diagnosis::HostFindings m_findings = [] {
        diagnosis::HostFindings findings;
        findings.portBind.bound = true;
        // Linux reports twice the receive buffer that was asked for, so the doubled value stands
        // for a request granted in full.
        findings.receiveBuffer = {diagnosis::kEngineReceiveBufferRequest,
                                  2 * diagnosis::kEngineReceiveBufferRequest,
                                  "net.core.rmem_max",
                                  {}};
        return findings;
    }();
};

TEST_F(DoctorCommandTest, SearchesEveryInterfaceInOneWindowAndCountsWhereAnswersCameIn)
{
    Answer(2, "10.0.0.1");
    const Run run = Doctor({"--format", "json", "--wait", "700"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Both interfaces share one search under the name all, so the wait of 700 ms is spent once.
    // The status is 0 although eth0 heard nothing: a device on one interface is enough.
    EXPECT_EQ(m_link.searches, 1);
    EXPECT_EQ(m_link.lastInterface, "all");
    EXPECT_EQ(m_link.lastWindowMs, 700u);
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("devices"), 2);
    ASSERT_EQ(report.at("interfaces").size(), 2u);
    EXPECT_EQ(report.at("interfaces")[0].at("devices"), 0);
    EXPECT_EQ(report.at("interfaces")[0].at("verdict").at("kind"), "no_answer");
    EXPECT_EQ(report.at("interfaces")[1].at("devices"), 2);
    EXPECT_EQ(report.at("interfaces")[1].at("verdict").at("text"), "2 devices answered");
}

TEST_F(DoctorCommandTest, OneInterfaceIsSearchedOnItsAddress)
{
    Answer(1, "192.168.1.20");
    const Run byName = Doctor({"--interface", "eth0", "--format", "json"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(m_link.lastInterface, "192.168.1.20");
    EXPECT_EQ(nlohmann::json::parse(byName.out).at("interfaces").size(), 1u);

    // The recorded arrival is still eth0's address, yet eth1 gets the device: with a single
    // address searched, answers are not sorted by where they arrived.
    const Run byAddress = Doctor({"--interface", "10.0.0.1"});
    EXPECT_EQ(m_link.lastInterface, "10.0.0.1");
    // Whatever answers a search on one address answered on its interface.
    EXPECT_EQ(byAddress.status, 0);
    EXPECT_NE(byAddress.out.find("  eth1: 1 device answered\n"), std::string::npos)
        << byAddress.out;
}

TEST_F(DoctorCommandTest, NoDeviceAnywhereExitsOne)
{
    const Run run = Doctor({});
    EXPECT_EQ(run.status, 1);
    // Finding nothing is a result and not an error, so the explanation stands in the report and
    // standard error stays empty.
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\nVerdicts\n  eth0: requests went out but nothing came back: "),
              std::string::npos)
        << run.out;
}

TEST_F(DoctorCommandTest, AHeldPortIsNamedAndNothingIsSearched)
{
    m_findings.portBind = {false, platform::UdpSocket::ErrorKind::AddressInUse,
                           "Address already in use"};
    m_findings.portHolders = {{"0.0.0.0", 4711, "other-tool", "bob"}};
    const Run run = Doctor({});
    EXPECT_EQ(run.status, 1);
    // Without the port the answers could not be received, so the doctor skips the search and gives
    // the holder as the verdict.
    EXPECT_EQ(m_link.searches, 0);
    EXPECT_NE(run.out.find("  port 16258        cannot be bound: Address already in use\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  eth0: port 16258 is held by process 4711 (other-tool)\n"),
              std::string::npos)
        << run.out;
}

TEST_F(DoctorCommandTest, ASearchThatCannotStartIsTheVerdict)
{
    m_link.searchFailure = "the search could not start: the search socket could not be set up: "
                           "Permission denied";
    const Run run = Doctor({"--format", "json"});
    // The search fails inside the link here, after the port check has passed. The report is still
    // printed as complete JSON, with the link's text as the verdict.
    EXPECT_EQ(run.status, 1);
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_FALSE(report.at("search").at("started").get<bool>());
    EXPECT_EQ(report.at("interfaces")[0].at("verdict").at("text"),
              "the search could not start: the search socket could not be set up: Permission "
              "denied");
}

TEST_F(DoctorCommandTest, SystemTextsNeverDriveTheTerminal)
{
    m_interfaces = {Interface("ev\x1b]0;x\x07il", "192.168.1.20")};
    const Run table = Doctor({});
    EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
    // ESC and BEL each turn into one question mark in the table. JSON escapes control characters
    // by itself, so there the parsed name keeps its exact bytes.
    EXPECT_NE(table.out.find("ev?]0;x?il"), std::string::npos) << table.out;
    const Run json = Doctor({"--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(json.out).at("interfaces")[0].at("name"), "ev\x1b]0;x\x07il");
}

TEST_F(DoctorCommandTest, BadInputExitsTwo)
{
    const Run unknown = Doctor({"--interface", "wlan9"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "ostrell-cli: --interface wlan9: no network interface of this host "
                           "has this name or IPv4 address\n");
    // The search command accepts csv, the doctor does not. Status 2 keeps bad input apart from 1,
    // the status of a doctor that ran and found no device.
    EXPECT_EQ(Doctor({"--format", "csv"}).status, 2);
    EXPECT_EQ(Doctor({"--wait", "0"}).status, 2);
    EXPECT_EQ(Doctor({"--interface", ""}).status, 2);
    EXPECT_EQ(m_link.searches, 0);
}

} // namespace
} // namespace ostrell::cli
