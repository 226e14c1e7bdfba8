// ostrell-cli doctor in the lab, against the faults it is there to name: a
// firewall rule dropping the devices' answers, another program holding the
// port, a VPN tunnel. Linux only (nft, a tun device and a socket held in the
// test process).
#include "cli_lab_fixture.h"

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::cli::lab {
namespace {

// The interface of the doctor's JSON report by name.
nlohmann::json InterfaceOf(const nlohmann::json& report, const std::string& name)
{
    for (const auto& entry : report.at("interfaces")) {
        if (entry.at("name") == name) {
            // Returned as a copy, so the result stays valid when the caller passes a temporary
            // report.
            return entry;
        }
    }
    // Does not stop the test by itself. The null value returned next makes the caller's first at()
    // throw, which ends it.
    ADD_FAILURE() << "no interface " << name << " in " << report.dump(2);
    return {};
}

// Reads the name the kernel keeps for this process, cut to 15 characters, so a long test binary
// name appears here in its short form. The port holder test compares it with the program name in
// the doctor's report.
std::string OwnProgramName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Adds a JSON run of the doctor to the lab fixture. Tests that check the table output or bad input
// call Cli directly instead.
class CliDoctorLabTest : public CliLabTest
{
protected:
    // Runs the doctor and returns its parsed report. The status is 0 in the tests where devices
    // answer and 1 where a fault keeps them away; extra arguments go after the fixed ones.
    nlohmann::json Doctor(std::vector<std::string> extra, int expectedStatus)
    {
        std::vector<std::string> arguments = {"doctor", "--wait", kWait, "--format", "json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ProcessResult result = Cli(arguments, std::nullopt);
        // Checked before parsing, so that a run without a JSON report still shows its status and
        // output before parse() throws.
        EXPECT_EQ(result.status, expectedStatus) << result.err << result.out;
        EXPECT_EQ(result.err, "");
        return nlohmann::json::parse(result.out);
    }
};

TEST_F(CliDoctorLabTest, AHealthyLabFindsTheDevicesOnSegmentA)
{
    const nlohmann::json report = Doctor({}, 0);
    EXPECT_TRUE(report.at("port_bindable").get<bool>());
    EXPECT_TRUE(report.at("port_holders").empty());
    EXPECT_TRUE(report.at("search").at("started").get<bool>());
    EXPECT_EQ(report.at("devices"), 3);

    const nlohmann::json a = InterfaceOf(report, "lab-a");
    EXPECT_TRUE(a.at("up").get<bool>());
    EXPECT_TRUE(a.at("running").get<bool>());
    EXPECT_EQ(a.at("kind"), "veth");
    // Fatal on purpose: the lines below index both entries.
    ASSERT_EQ(a.at("addresses").size(), 2u);
    EXPECT_EQ(a.at("addresses")[0].at("address"), LabEnv::AAddress());
    EXPECT_EQ(a.at("addresses")[0].at("prefix"), 24);
    EXPECT_EQ(a.at("addresses")[1].at("address"), LabEnv::A2Address());
    // Root in the lab reads the (empty) ruleset.
    EXPECT_EQ(a.at("firewall").at("state"), "open");
    EXPECT_EQ(a.at("firewall").at("tool"), "nftables");
    EXPECT_EQ(a.at("devices"), 3);
    EXPECT_EQ(a.at("verdict").at("text"), "3 devices answered");

    // lab-b gets no answer, yet the run above expects status 0: a silent interface does not fail
    // the doctor while another one finds devices.
    const nlohmann::json b = InterfaceOf(report, "lab-b");
    EXPECT_EQ(b.at("devices"), 0);
    EXPECT_EQ(b.at("verdict").at("kind"), "virtual_interface");
    EXPECT_EQ(b.at("verdict").at("text"),
              "lab-b is a virtual interface (veth): devices are rarely behind one");
    // One search window for both interfaces.
    EXPECT_LT(report.at("elapsed_ms").get<int>(), 2 * std::stoi(kWait));
}

TEST_F(CliDoctorLabTest, NamesTheNftablesRuleThatDropsTheAnswers)
{
    // Deleting the table also removes its chain and rule, so the steps below need no undo of their
    // own.
    ScopedLabChange table({"nft", "add", "table", "inet", "doctor_test"},
                          {"nft", "delete", "table", "inet", "doctor_test"});
    ASSERT_TRUE(table.Applied());
    // The chain must exist before the rule is added. Its policy accepts, so the one rule below is
    // the only thing that drops.
    ASSERT_EQ(RunCommand({"nft", "add", "chain", "inet", "doctor_test", "input",
                          "{ type filter hook input priority 0 ; policy accept ; }"}),
              0);
    // Sits on the input hook and matches the destination port of incoming datagrams, so answers
    // are lost while requests still leave.
    ASSERT_EQ(RunCommand({"nft", "add", "rule", "inet", "doctor_test", "input", "iifname", "lab-a",
                          "udp", "dport", "16258", "drop"}),
              0);

    const nlohmann::json report = Doctor({}, 1);
    const nlohmann::json a = InterfaceOf(report, "lab-a");
    EXPECT_EQ(a.at("firewall").at("state"), "blocked");
    EXPECT_EQ(a.at("firewall").at("table"), "inet doctor_test");
    EXPECT_EQ(a.at("devices"), 0);
    // The rule is quoted as nft lists it, not as it was typed: lab-a was added without quotes and
    // comes back with them.
    EXPECT_EQ(a.at("verdict").at("text"),
              "requests went out but nothing came back: the nftables rule in table inet "
              "doctor_test drops UDP 16258 (chain input: iifname \"lab-a\" udp dport 16258 drop)");
    // The rule names lab-a only.
    EXPECT_EQ(InterfaceOf(report, "lab-b").at("firewall").at("state"), "open");
    // The requests did go out.
    EXPECT_FALSE(m_sim->Received("search-request").empty());
}

// Rules read wrongly once: a drop on the ingress hook of lab-a (a netdev
// and an inet table), and a dormant table whose policy would drop anything
// while the devices answer.
TEST_F(CliDoctorLabTest, ReadsIngressHooksAndSkipsDormantTables)
{
    using Command = std::vector<std::string>;
    // One table, chain and optional rule to set up, followed by the firewall state, device count
    // and exit status expected from them.
    struct Case
    {
        std::string family;
        std::string tableFlags;
        std::string chainSpec;
        Command rule;
        std::string state;
        int devices;
        int status;
    };
    // An ingress chain is bound to a device and sees packets before the input hook, so a reader
    // that looks only at input chains would miss it.
    const std::string ingressOnLabA = "{ type filter hook ingress device lab-a priority 0 ; }";
    const Command dropThePort = {"udp", "dport", "16258", "drop"};
    // The dormant case has no rule because its drop policy alone would block everything if the
    // table were active. It expects all 3 devices and status 0, where the ingress cases expect
    // none and status 1.
    const Case cases[] = {
        {"netdev", "", ingressOnLabA, dropThePort, "blocked", 0, 1},
        {"inet", "", ingressOnLabA, dropThePort, "blocked", 0, 1},
        {"inet",
         "{ flags dormant ; }",
         "{ type filter hook input priority 0 ; policy drop ; }",
         {},
         "open",
         3,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + " " + c.tableFlags + c.chainSpec);
        Command add = {"nft", "add", "table", c.family, "doctor_test"};
        if (!c.tableFlags.empty()) {
            add.push_back(c.tableFlags);
        }
        // Lives for one pass of the loop, since each case uses the table name doctor_test again
        // and two of them share the inet family.
        ScopedLabChange table(add, {"nft", "delete", "table", c.family, "doctor_test"});
        ASSERT_TRUE(table.Applied());
        ASSERT_EQ(RunCommand({"nft", "add", "chain", c.family, "doctor_test", "in", c.chainSpec}),
                  0);
        // A case without a rule relies on the chain policy alone.
        if (!c.rule.empty()) {
            Command rule = {"nft", "add", "rule", c.family, "doctor_test", "in"};
            rule.insert(rule.end(), c.rule.begin(), c.rule.end());
            ASSERT_EQ(RunCommand(rule), 0);
        }
        const nlohmann::json a = InterfaceOf(Doctor({}, c.status), "lab-a");
        EXPECT_EQ(a.at("firewall").at("state"), c.state);
        EXPECT_EQ(a.at("devices"), c.devices);
    }
}

TEST_F(CliDoctorLabTest, NamesTheProcessHoldingThePort)
{
    // This test process holds the port without sharing it.
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(16258);
    // The zeroed address means all local addresses, and no reuse option is set, so a second bind
    // to this port fails while the socket is open.
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    // Has to run while the holder is open; the report is a value, so it can be checked after the
    // close.
    const nlohmann::json report = Doctor({"--interface", "lab-a"}, 1);
    ::close(holder);

    const std::string pid = std::to_string(::getpid());
    EXPECT_FALSE(report.at("port_bindable").get<bool>());
    ASSERT_EQ(report.at("port_holders").size(), 1u);
    EXPECT_EQ(report.at("port_holders")[0].at("pid"), ::getpid());
    EXPECT_EQ(report.at("port_holders")[0].at("program"), OwnProgramName());
    // With the port taken no search begins, which is why the simulator must not have received any
    // request at the end.
    EXPECT_FALSE(report.at("search").at("started").get<bool>());
    ASSERT_EQ(report.at("interfaces").size(), 1u);
    EXPECT_EQ(report.at("interfaces")[0].at("verdict").at("text"),
              "port 16258 is held by process " + pid + " (" + OwnProgramName() + ")");
    EXPECT_TRUE(m_sim->Received("search-request").empty());
}

// A tun device with this process on its other end, the way a VPN client holds one.
class TunDevice
{
public:
    // Opens the tun control device and asks for an interface of the given name. If either step
    // fails the object still exists, but Ready() stays false, so callers check that first.
    explicit TunDevice(const std::string& name) : m_fd(::open("/dev/net/tun", O_RDWR | O_CLOEXEC))
    {
        ifreq request{};
        // IFF_TUN asks for a device that carries IP packets, not Ethernet frames; IFF_NO_PI leaves
        // out the extra header before each packet.
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        // Copies at most IFNAMSIZ - 1 characters. copy() writes no terminator, so the last byte
        // stays zero from the initialisation above.
        name.copy(request.ifr_name, IFNAMSIZ - 1);
        m_ready = m_fd >= 0 && ::ioctl(m_fd, TUNSETIFF, &request) == 0;
    }
    // A copy would close the same descriptor a second time.
    TunDevice(const TunDevice&) = delete;
    TunDevice& operator=(const TunDevice&) = delete;
    ~TunDevice()
    {
        // The descriptor may be open even when Ready() is false, so the test is on m_fd.
        if (m_fd >= 0) {
            ::close(m_fd); // the device goes with its last descriptor
        }
    }
    bool Ready() const { return m_ready; }

private:
    int m_fd;
    bool m_ready = false;
};

TEST_F(CliDoctorLabTest, ReportsATunnelAsAVpnTunnel)
{
    const TunDevice tun("tun-doctor");
    ASSERT_TRUE(tun.Ready());
    // The address must be in place before the doctor runs, because the test selects the interface
    // by it and not by name.
    ASSERT_EQ(RunCommand({"ip", "addr", "add", "198.18.77.1/24", "dev", "tun-doctor"}), 0);
    ASSERT_EQ(RunCommand({"ip", "link", "set", "tun-doctor", "up"}), 0);

    const nlohmann::json report = Doctor({"--interface", "198.18.77.1"}, 1);
    ASSERT_EQ(report.at("interfaces").size(), 1u);
    const nlohmann::json tun0 = report.at("interfaces")[0];
    EXPECT_EQ(tun0.at("name"), "tun-doctor");
    EXPECT_EQ(tun0.at("kind"), "tunnel/VPN");
    EXPECT_EQ(tun0.at("kind_detail"), "tun");
    // Being recognised as a tunnel does not exclude the interface: it is searched all the same,
    // and status 1 follows from the lack of answers.
    EXPECT_TRUE(tun0.at("searched").get<bool>());
    EXPECT_EQ(tun0.at("verdict").at("text"),
              "tun-doctor is a VPN tunnel: devices are rarely behind one");
}

TEST_F(CliDoctorLabTest, TheTableEndsWithAVerdictPerInterface)
{
    // Calls Cli directly because Doctor() forces JSON output.
    const ProcessResult result = Cli({"doctor", "--wait", kWait}, std::nullopt);
    ASSERT_EQ(result.status, 0) << result.err;
    // The leading line break requires the header to start a line, and the spaces between the
    // columns must match exactly.
    EXPECT_NE(result.out.find("\nINTERFACE  STATE        KIND  IPV4"), std::string::npos)
        << result.out;
    // Nothing may follow the verdicts, and both interfaces are listed, lab-a first.
    EXPECT_TRUE(result.out.ends_with(
        "Verdicts\n  lab-a: 3 devices answered\n  lab-b: lab-b is a virtual interface (veth): "
        "devices are rarely behind one\n"))
        << result.out;
}

TEST_F(CliDoctorLabTest, BadInputExitsTwoNamingIt)
{
    const ProcessResult unknown = Cli({"doctor", "--interface", "wlan9"}, std::nullopt);
    // Bad input has its own status, 2, apart from the 1 of a run that found a fault.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "ostrell-cli: --interface wlan9: no network interface of this host "
                           "has this name or IPv4 address\n");
    const ProcessResult format = Cli({"doctor", "--format", "csv"}, std::nullopt);
    EXPECT_EQ(format.status, 2);
    EXPECT_EQ(format.err, "ostrell-cli: --format 'csv' is not one of table, json\n");
    // Covers both runs above: each is refused before a request goes out.
    EXPECT_TRUE(m_sim->Received("search-request").empty());
}

} // namespace
} // namespace ostrell::cli::lab
