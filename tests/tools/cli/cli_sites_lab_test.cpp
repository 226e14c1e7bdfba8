// The console in ostrell-cli against three sites in the lab: each an agent
// with a simulated fleet on a broadcast segment of its own (segment A,
// segment B, and the routed remote segment, whose agent reaches the broker
// across the router), one broker started here, and the console as a script
// runs it. What every site shows, a device's change, a command through an
// agent to the right device, and the failures' words and exit statuses.
#include "cli_process.h"
#include "lab_support.h"
#include "site_lab_support.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace ostrell::cli {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using testing_support::ProcessResult;
using testing_support::RunProgram;

constexpr const char* kPassword = "ruvek"; // the simulator's default
// Sites' agents here look every 2 s; a change shows after a search or two.
constexpr auto kChangeShows = 15s;

struct SiteSetup
{
    std::string site;
    std::size_t devices;
    std::string idBase;
    std::string ipBase;
};

const SiteSetup kSites[] = {
    {"north", 3, "0", "198.18.1.100"},
    {"south", 2, "10", "198.18.2.100"},
    {"east", 2, "20", "198.18.5.100"},
};

class CliSitesLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        // The remote segment's agent reaches the broker on segment B's host
        // address. "bulk" has a certificate and no agent: a test publishes for it.
        m_lab = std::make_unique<site_lab::SiteLab>(
            std::vector<std::string>{"north", "south", "east", "bulk"},
            std::vector<std::string>{"desk"}, std::vector<std::string>{LabEnv::BAddress()});
        ASSERT_EQ(m_lab->Problem(), "");
        const std::vector<std::string> remote = LabEnv::RemoteDeviceNamespaces();
        const std::string simNamespaces[] = {LabEnv::ADeviceNamespaces()[0],
                                             LabEnv::BDeviceNamespace(), remote[1]};
        for (std::size_t i = 0; i < std::size(kSites); ++i) {
            m_sims.push_back(StartSim(simNamespaces[i], kSites[i], kSites[i].ipBase));
            ASSERT_TRUE(m_sims.back()->Running()) << m_sims.back()->Output();
        }
        m_agents.push_back(m_lab->StartAgent(Agent("north", LabEnv::AAddress())));
        m_agents.push_back(m_lab->StartAgent(Agent("south", LabEnv::BAddress())));
        site_lab::AgentStart east = Agent("east", "198.18.4.10");
        east.networkNamespace = remote[0];
        east.broker = LabEnv::BAddress();
        m_agents.push_back(m_lab->StartAgent(east));
        ASSERT_TRUE(WaitForFleet()) << Logs();
    }

    static site_lab::AgentStart Agent(const std::string& site, const std::string& address)
    {
        site_lab::AgentStart start{site, address};
        // Long enough that a stopped agent stays online for a command's expiry.
        start.keepAliveS = 10;
        return start;
    }

    static std::unique_ptr<DevSim> StartSim(const std::string& ns, const SiteSetup& setup,
                                            const std::string& ipBase)
    {
        return std::make_unique<DevSim>(
            ns, std::vector<std::string>{"--count", std::to_string(setup.devices), "--id-base",
                                         setup.idBase, "--ip-base", ipBase});
    }

    std::vector<std::string> Connection() const
    {
        const std::filesystem::path certs = m_lab->Certs();
        return {"--broker", site_lab::SiteLab::BrokerUrl(),
                "--ca",     (certs / "ca.crt").string(),
                "--cert",   (certs / "console-desk.crt").string(),
                "--key",    (certs / "console-desk.key").string()};
    }

    ProcessResult Cli(std::vector<std::string> args) const
    {
        const std::vector<std::string> connection = Connection();
        args.insert(args.end(), connection.begin(), connection.end());
        return RunProgram(LabEnv::BinDir() + "/ostrell-cli", args,
                          {std::string("OSTRELL_PASSWORD=") + kPassword, "LANG=C.UTF-8"});
    }

    // Every site's devices by MAC, from `search --site all --format json`.
    std::map<std::string, Json> Devices() const
    {
        const ProcessResult result = Cli({"search", "--site", "all", "--format", "json"});
        std::map<std::string, Json> devices;
        const Json json = Json::parse(result.out, nullptr, false);
        if (json.is_array()) {
            for (const Json& device : json) {
                devices[device.value("mac", "")] = device;
            }
        }
        return devices;
    }

    bool WaitForFleet()
    {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (Devices().size() == 7) {
                return true;
            }
            std::this_thread::sleep_for(500ms);
        }
        return false;
    }

    // The MAC of one device at `site`.
    std::string MacAt(const std::string& site) const
    {
        for (const auto& [mac, device] : Devices()) {
            if (device["site"] == site) {
                return mac;
            }
        }
        return {};
    }

    std::string Logs() const
    {
        std::string logs = "broker: " + m_lab->BrokerLog();
        for (std::size_t i = 0; i < m_agents.size(); ++i) {
            logs += "\nagent " + kSites[i].site + ": " + m_agents[i]->Output();
        }
        return logs;
    }

    std::unique_ptr<site_lab::SiteLab> m_lab;
    std::vector<std::unique_ptr<DevSim>> m_sims;
    std::vector<std::unique_ptr<site_lab::Child>> m_agents;
};

TEST_F(CliSitesLabTest, EverySiteAndEveryDeviceShowsWithItsSite)
{
    const ProcessResult sites = Cli({"sites", "--format", "json"});
    ASSERT_EQ(sites.status, 0) << sites.err;
    const Json json = Json::parse(sites.out);
    ASSERT_EQ(json.size(), 3u) << sites.out;
    for (const Json& site : json) {
        const auto setup =
            std::ranges::find(kSites, site["site"].get<std::string>(), &SiteSetup::site);
        ASSERT_NE(setup, std::end(kSites)) << site;
        EXPECT_EQ(site["state"], "online") << site;
        EXPECT_EQ(site["present"], setup->devices) << site;
        EXPECT_EQ(site["absent"], 0) << site;
        EXPECT_EQ(site["bd_seq"], 1) << site;
        EXPECT_FALSE(site["version"].get<std::string>().empty()) << site;
        EXPECT_FALSE(site["last_birth"].get<std::string>().empty()) << site;
    }
    const ProcessResult table = Cli({"sites"});
    EXPECT_EQ(table.status, 0);
    EXPECT_TRUE(table.out.starts_with("SITE   STATE   PRESENT  ABSENT  VERSION")) << table.out;
    EXPECT_NE(table.out.find("\neast   online  2        0"), std::string::npos) << table.out;

    // Each device with its own site: the id bases tell the fleets apart.
    const std::map<std::string, Json> devices = Devices();
    ASSERT_EQ(devices.size(), 7u);
    std::map<std::string, std::size_t> perSite;
    for (const auto& [mac, device] : devices) {
        ++perSite[device["site"].get<std::string>()];
        const std::string ip = device["ip"];
        const std::string site = device["site"];
        const auto setup = std::ranges::find(kSites, site, &SiteSetup::site);
        EXPECT_TRUE(ip.starts_with(setup->ipBase.substr(0, setup->ipBase.rfind('.'))))
            << site << " " << ip;
    }
    EXPECT_EQ(perSite,
              (std::map<std::string, std::size_t>{{"east", 2}, {"north", 3}, {"south", 2}}));

    // One site, in the other formats, through a config file.
    const std::filesystem::path config = m_lab->Dir() / "console.conf";
    std::ofstream(config) << "# the desk's console\nbroker = " << site_lab::SiteLab::BrokerUrl()
                          << "\nca = " << (m_lab->Certs() / "ca.crt").string()
                          << "\ncert = " << (m_lab->Certs() / "console-desk.crt").string()
                          << "\nkey = " << (m_lab->Certs() / "console-desk.key").string() << "\n";
    const ProcessResult csv =
        RunProgram(LabEnv::BinDir() + "/ostrell-cli",
                   {"search", "--site", "east", "--format", "csv", "--sites-config", config},
                   {"LANG=C.UTF-8"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(csv.out.starts_with("site,name,model,")) << csv.out;
    EXPECT_EQ(std::ranges::count(csv.out, '\n'), 3) << csv.out;
    EXPECT_EQ(csv.out.find("\nnorth,"), std::string::npos) << csv.out;
    const ProcessResult lines = Cli({"search", "--site", "south", "--format", "jsonl"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    std::size_t count = 0;
    for (std::size_t start = 0; start < lines.out.size(); ++count) {
        const std::size_t end = lines.out.find('\n', start);
        EXPECT_EQ(Json::parse(lines.out.substr(start, end - start))["site"], "south");
        start = end + 1;
    }
    EXPECT_EQ(count, 2u);
    const ProcessResult people = Cli({"search", "--site", "all"});
    EXPECT_TRUE(people.out.starts_with("SITE   NAME")) << people.out;
}

TEST_F(CliSitesLabTest, TheConsoleBelievesNothingOutsideASitesOwnTopics)
{
    // North's certificate, used by hand: a state under another MAC's topic,
    // junk under its own device topic, and (refused by the broker) a state
    // under south.
    site_lab::Client rogue(m_lab->Certs(), "agent-north");
    ASSERT_EQ(rogue.Connect(), "");
    const std::map<std::string, Json> before = Devices();
    const std::string southMac = MacAt("south");
    sites::DeviceState forged;
    forged.record.mac = southMac;
    forged.record.ip = "198.18.1.250";
    forged.firstSeen = forged.lastSeen = "T";
    using sites::DeviceTopic;
    rogue.Session().Publish(
        {DeviceTopic("north", "02:4F:00:00:00:01"), sites::DeviceStateJson(forged), 1, true});
    rogue.Session().Publish({DeviceTopic("north", "02:4F:00:00:00:02"), "{\"mac\": 7}", 1, true});
    rogue.Session().Publish(
        {DeviceTopic("south", "02:4F:00:00:00:03"), sites::DeviceStateJson(forged), 1, true});
    // The broker drops the last one (north's certificate writes only north's topics).
    rogue.Session().Flush(2s);
    std::this_thread::sleep_for(500ms);
    const std::map<std::string, Json> after = Devices();
    EXPECT_EQ(after.size(), before.size());
    for (const char* mac : {"02:4F:00:00:00:01", "02:4F:00:00:00:02", "02:4F:00:00:00:03"}) {
        EXPECT_FALSE(after.contains(mac)) << mac;
    }
    EXPECT_EQ(after.at(southMac)["site"], "south");
    EXPECT_EQ(after.at(southMac)["ip"], before.at(southMac)["ip"]);
}

TEST_F(CliSitesLabTest, AConsoleSeesEveryKeptDeviceOfABigSite)
{
    // More kept states than Mosquitto queues for a client by default (1,000;
    // the shipped configuration raises it).
    constexpr int kBulk = 1500;
    site_lab::Client bulk(m_lab->Certs(), "agent-bulk");
    ASSERT_EQ(bulk.Connect(), "");
    bulk.Session().Publish(
        {sites::AgentTopic("bulk"), sites::BirthJson({1, "v", {"10.0.0.2"}, 10, "T"}), 1, true});
    for (int i = 0; i < kBulk; ++i) {
        sites::DeviceState state;
        state.record.mac = "02:42:00:00:" + std::string(1, "0123456789ABCDEF"[i / 256 % 16]) +
                           std::string(1, "0123456789ABCDEF"[i / 16 % 16]) + ":" +
                           std::string(1, "0123456789ABCDEF"[i % 16]) + "0";
        state.record.ip = "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 2);
        state.firstSeen = state.lastSeen = "T";
        while (!bulk.Session().Publish({sites::DeviceTopic("bulk", state.record.mac),
                                        sites::DeviceStateJson(state), 1, true})) {
            bulk.Session().Flush(1s);
        }
    }
    ASSERT_TRUE(bulk.Session().Flush(30s));
    const ProcessResult all = Cli({"search", "--site", "all", "--format", "jsonl"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(std::ranges::count(all.out, '\n'), kBulk + 7);
    const Json sites = Json::parse(Cli({"sites", "--format", "json"}).out);
    ASSERT_EQ(sites.size(), 4u);
    EXPECT_EQ(sites[0]["site"], "bulk");
    EXPECT_EQ(sites[0]["present"], kBulk);
}

TEST_F(CliSitesLabTest, ADeviceChangedAtItsSiteShowsChanged)
{
    std::vector<std::string> argv = {
        LabEnv::BinDir() + "/ostrell-cli", "watch", "--site", "all", "--format", "jsonl"};
    for (const std::string& word : Connection()) {
        argv.push_back(word);
    }
    site_lab::Child watch(argv, m_lab->Dir() / "watch.log");
    ASSERT_TRUE(watch.Started());
    std::this_thread::sleep_for(2s);
    // East's fleet comes back at other addresses within one of its agent's searches.
    m_sims[2].reset();
    m_sims[2] = StartSim(LabEnv::RemoteDeviceNamespaces()[1], kSites[2], "198.18.5.200");
    ASSERT_TRUE(m_sims[2]->Running());
    const auto end = std::chrono::steady_clock::now() + kChangeShows;
    std::size_t changedAtEast = 0;
    while (std::chrono::steady_clock::now() < end && changedAtEast < 2) {
        std::this_thread::sleep_for(500ms);
        changedAtEast = 0;
        std::istringstream lines(watch.Output());
        for (std::string line; std::getline(lines, line);) {
            const Json event = Json::parse(line, nullptr, false);
            if (!event.is_object()) {
                continue;
            }
            EXPECT_EQ(event["site"], "east") << line;
            if (event["event"] == "changed") {
                EXPECT_TRUE(event["changes"].contains("ip")) << line;
                EXPECT_TRUE(
                    event["changes"]["ip"]["new"].get<std::string>().starts_with("198.18.5.2"))
                    << line;
                ++changedAtEast;
            }
        }
    }
    EXPECT_EQ(changedAtEast, 2u) << watch.Output();
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.WaitExit(5s), 0) << watch.Output();
    for (const auto& [mac, device] : Devices()) {
        if (device["site"] == "east") {
            EXPECT_TRUE(device["ip"].get<std::string>().starts_with("198.18.5.2")) << device;
        }
    }
}

TEST_F(CliSitesLabTest, ACommandThroughAnAgentReachesTheRightDeviceAndIsConfirmed)
{
    const std::string mac = MacAt("south");
    ASSERT_FALSE(mac.empty());
    const ProcessResult reboot =
        Cli({"reboot", "--site", "south", "--mac", mac, "--confirm", "10"});
    EXPECT_EQ(reboot.status, 0) << reboot.err;
    EXPECT_EQ(reboot.out, "reboot command sent to " + mac + "\nconfirmed\n");
    const auto received = m_sims[1]->WaitForReceived("reboot", 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].targetMac, mac);
    EXPECT_TRUE(received[0].accepted) << received[0].reason;
    for (const std::size_t other : {0u, 2u}) {
        for (const char* kind : {"reboot", "set-network", "factory-reset"}) {
            EXPECT_TRUE(m_sims[other]->Received(kind).empty()) << kSites[other].site << " " << kind;
        }
    }

    const std::string eastMac = MacAt("east");
    const ProcessResult set =
        Cli({"set", "--site", "east", "--mac", eastMac, "--ip", "198.18.4.77", "--confirm", "10"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "set-network command sent to " + eastMac + "\nconfirmed\n");
    EXPECT_EQ(m_sims[2]->WaitForReceived("set-network", 1).size(), 1u);
    EXPECT_TRUE(m_sims[0]->Received("set-network").empty());
    EXPECT_TRUE(m_sims[1]->Received("set-network").empty());

    // A plan through north's agent: checked against north's devices, sent,
    // and verified by what the agent publishes next.
    const std::string northMac = MacAt("north");
    const std::filesystem::path plan = m_lab->Dir() / "plan.csv";
    std::ofstream(plan) << "mac,ip\n" << northMac << ",198.18.1.177\n";
    const ProcessResult apply =
        Cli({"plan", "apply", plan.string(), "--site", "north", "--verify-timeout", "20"});
    EXPECT_EQ(apply.status, 0) << apply.out << apply.err;
    EXPECT_NE(apply.out.find("confirmed"), std::string::npos) << apply.out;
    EXPECT_NE(apply.err.find(": 1 confirmed"), std::string::npos) << apply.err;
    const auto planned = m_sims[0]->WaitForReceived("set-network", 1);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].targetMac, northMac);
    EXPECT_EQ(Devices().at(northMac)["ip"], "198.18.1.177");
    EXPECT_EQ(m_sims[1]->Received("set-network").size(), 0u);

    // Refused by the agent, as the local tool refuses it: exit 2, nothing sent.
    const ProcessResult unknown = Cli({"reset", "--site", "north", "--mac", "00:00:00:00:00:99"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("site north: no device with MAC"), std::string::npos) << unknown.err;
    EXPECT_TRUE(m_sims[0]->Received("factory-reset").empty());
}

TEST_F(CliSitesLabTest, ABatchThroughAnAgentGivesEachDeviceItsAddressAsTheLocalBatchDoes)
{
    std::vector<std::string> macs;
    for (const auto& [mac, device] : Devices()) {
        if (device["site"] == "north") {
            macs.push_back(mac);
        }
    }
    ASSERT_EQ(macs.size(), 3u);
    const ProcessResult batch =
        Cli({"batch", "--site", "north", "--mac", macs[2] + "," + macs[0], "--begin",
             "198.18.1.150", "--gateway", "198.18.1.1", "--confirm", "10"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "[1/2] " + macs[2] + ": IP 198.18.1.150, gateway 198.18.1.1: sent\n" +
                             "[2/2] " + macs[0] + ": IP 198.18.1.151, gateway 198.18.1.1: sent\n");
    EXPECT_EQ(batch.out, macs[2] + ": confirmed\n" + macs[0] + ": confirmed\n");
    const auto sent = m_sims[0]->WaitForReceived("set-network", 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].targetMac, macs[2]);
    EXPECT_EQ(sent[1].targetMac, macs[0]);
    EXPECT_TRUE(m_sims[1]->Received("set-network").empty());
    EXPECT_TRUE(m_sims[2]->Received("set-network").empty());

    // One device the agent cannot find: nothing is sent to any, exit 2.
    const ProcessResult missing =
        Cli({"batch", "--site", "north", "--mac", macs[1] + ",00:00:00:00:00:99", "--dhcp"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("site north: no device with MAC address '00:00:00:00:00:99'"),
              std::string::npos)
        << missing.err;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(m_sims[0]->Received("set-network").size(), 2u);
}

TEST_F(CliSitesLabTest, OfflineUnknownAndSilentSitesSaySoWithTheirExitStatus)
{
    const std::string northMac = MacAt("north");
    const std::string eastMac = MacAt("east");
    // A clean stop says offline at once.
    m_agents[0]->Signal(SIGTERM);
    ASSERT_EQ(m_agents[0]->WaitExit(5s), 0);
    const ProcessResult offline = Cli({"reboot", "--site", "north", "--mac", northMac});
    EXPECT_EQ(offline.status, 1);
    EXPECT_NE(offline.err.find("site north is offline"), std::string::npos) << offline.err;
    const ProcessResult search = Cli({"search", "--site", "north", "--format", "json"});
    EXPECT_EQ(search.status, 1);
    EXPECT_EQ(Json::parse(search.out).size(), 3u) << "kept, as last seen";
    EXPECT_NE(search.err.find("site north is offline"), std::string::npos) << search.err;
    const Json sites = Json::parse(Cli({"sites", "--format", "json"}).out);
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites[1]["site"], "north");
    EXPECT_EQ(sites[1]["state"], "offline");
    EXPECT_EQ(sites[1]["present"], 3);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"reboot", "--site", "west", "--mac", northMac},
          std::vector<std::string>{"search", "--site", "west"},
          std::vector<std::string>{"watch", "--site", "west"}}) {
        const ProcessResult unknown = Cli(args);
        EXPECT_EQ(unknown.status, 2) << args[0];
        EXPECT_NE(unknown.err.find("unknown site 'west'"), std::string::npos) << unknown.err;
    }

    // An agent that cannot answer: still online on the broker, silent.
    m_agents[2]->Signal(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult silent =
        Cli({"reboot", "--site", "east", "--mac", eastMac, "--expiry", "2"});
    EXPECT_EQ(silent.status, 1);
    EXPECT_EQ(silent.err, "ostrell-cli: no answer from site east\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    m_agents[2]->Signal(SIGKILL);
    EXPECT_TRUE(m_sims[2]->Received("reboot").empty());
}

} // namespace
} // namespace ostrell::cli
