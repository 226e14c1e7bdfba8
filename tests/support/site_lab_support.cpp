#include "site_lab_support.h"

#include "lab_support.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrell::site_lab {

using namespace std::chrono_literals;
using sites::MqttMessage;

namespace {

std::unique_ptr<Child> RunMosquitto(const std::filesystem::path& conf,
                                    const std::filesystem::path& log)
{
    return std::make_unique<Child>(
        std::vector<std::string>{"/usr/sbin/mosquitto", "-c", conf.string()}, log);
}

} // namespace

Child::Child(std::vector<std::string> argv, const std::filesystem::path& log) : m_log(log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (std::string& word : argv) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        m_pid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void Child::Signal(int signal)
{
    kill(m_pid, signal);
}

std::optional<int> Child::WaitExit(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!m_status && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    return m_status;
}

std::string Child::Output() const
{
    std::ifstream in(m_log);
    return {std::istreambuf_iterator<char>(in), {}};
}

Client::Client(const std::filesystem::path& certs, const std::string& name, const std::string& url,
               const std::string& ca)
{
    static std::atomic<int> clients = 0;
    sites::SessionSettings settings;
    settings.broker = std::get<sites::BrokerUrl>(sites::ReadBrokerUrl(url, true));
    settings.tls = {(certs / ca).string(), name.empty() ? "" : (certs / (name + ".crt")).string(),
                    name.empty() ? "" : (certs / (name + ".key")).string()};
    settings.clientId =
        "test-" + (name.empty() ? "anonymous" : std::filesystem::path(name).filename().string()) +
        "-" + std::to_string(getpid()) + "-" + std::to_string(++clients);
    settings.connectTimeout = 5s;
    m_session = std::make_unique<sites::PahoSession>(
        settings, sites::SessionHandlers{[this](const MqttMessage& message) {
                                             {
                                                 const std::lock_guard lock(m_mutex);
                                                 m_received.push_back(message);
                                             }
                                             m_arrived.notify_all();
                                         },
                                         {}});
}

bool Client::WaitFor(const std::function<bool(const std::vector<MqttMessage>&)>& done,
                     std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, limit, [&] { return done(m_received); });
}

std::vector<MqttMessage> Client::Received()
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

std::map<std::string, nlohmann::json> Client::LatestOf(const std::vector<MqttMessage>& received)
{
    std::map<std::string, nlohmann::json> latest;
    for (const MqttMessage& message : received) {
        latest[message.topic] = nlohmann::json::parse(message.payload, nullptr, false);
    }
    return latest;
}

void WriteBrokerConfig(const std::filesystem::path& path, const std::filesystem::path& certs,
                       const std::vector<std::string>& addresses, const BrokerShape& shape)
{
    std::ofstream conf(path);
    // The shipped limits (the queue a console's whole picture needs).
    std::ifstream shipped(std::string(std::getenv("OSTRELL_SOURCE_DIR")) +
                          "/dist/mosquitto/mosquitto.conf");
    for (std::string line; std::getline(shipped, line);) {
        if (line.starts_with("max_")) {
            conf << line << "\n";
        }
    }
    conf << "user root\nper_listener_settings false\nallow_anonymous false\n"
         << "acl_file " << (certs / "ostrell.acl").string() << "\n"
         << "persistence false\nlog_dest stdout\n";
    for (const std::string& address : addresses) {
        conf << "listener " << shape.port << " " << address << "\nprotocol mqtt\n"
             << "cafile " << (certs / "ca.crt").string() << "\n"
             << "certfile " << (certs / (shape.certificate + ".crt")).string() << "\n"
             << "keyfile " << (certs / (shape.certificate + ".key")).string() << "\n"
             << "require_certificate true\n";
        if (shape.identityAsUserName) {
            conf << "use_identity_as_username true\n";
        }
        if (!shape.tlsVersion.empty()) {
            conf << "tls_version " << shape.tlsVersion << "\n";
        }
    }
}

bool WaitForListener(int port, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (std::chrono::steady_clock::now() < end) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool taken =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (taken) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string WaitForBroker(const std::filesystem::path& certs, const std::string& console)
{
    std::string error;
    for (int i = 0; i < 50; ++i) {
        Client probe(certs, "console-" + console);
        error = probe.Connect();
        if (error.empty()) {
            return {};
        }
        std::this_thread::sleep_for(100ms);
    }
    return error;
}

SiteLab::SiteLab(const std::vector<std::string>& sites, const std::vector<std::string>& consoles,
                 const std::vector<std::string>& otherBrokerAddresses)
    : m_dir(UniqueTempPath("sites"))
{
    std::filesystem::create_directories(m_dir);
    std::vector<std::string> certs = {CertScript(), Certs().string(), "--site"};
    certs.insert(certs.end(), sites.begin(), sites.end());
    certs.emplace_back("--console");
    certs.insert(certs.end(), consoles.begin(), consoles.end());
    for (const std::string& address : otherBrokerAddresses) {
        certs.insert(certs.end(), {"--broker-name", address});
    }
    certs.insert(certs.end(), {"--broker-name", std::string(kLoopbackBroker)});
    if (RunCommand(certs) != 0) {
        m_problem = "site-certs.sh failed";
        return;
    }
    std::vector<std::string> listen = otherBrokerAddresses;
    listen.emplace_back(kLoopbackBroker);
    WriteBrokerConfig(m_dir / "mosquitto.conf", Certs(), listen);
    m_broker = RunMosquitto(m_dir / "mosquitto.conf", m_dir / "broker.log");
    if (!m_broker->Started()) {
        m_problem = "mosquitto did not start";
        return;
    }
    if (consoles.empty()) {
        std::this_thread::sleep_for(1s);
        return;
    }
    if (const std::string error = WaitForBroker(Certs(), consoles.front()); !error.empty()) {
        m_problem = "the broker did not start: " + error + "\n" + m_broker->Output();
    }
}

std::string SiteLab::CertScript()
{
    return std::string(std::getenv("OSTRELL_SOURCE_DIR")) + "/scripts/site-certs.sh";
}

std::string SiteLab::BrokerUrl(std::string_view address)
{
    return "mqtts://" + std::string(address) + ":" + std::to_string(kBrokerPort);
}

std::unique_ptr<Child> StartAgent(const std::filesystem::path& dir, const AgentStart& start)
{
    const std::filesystem::path certs = dir / "certs";
    std::vector<std::string> argv;
    if (!start.networkNamespace.empty()) {
        argv = {"ip", "netns", "exec", start.networkNamespace};
    }
    const std::string agentCert = (certs / ("agent-" + start.site)).string();
    argv.insert(argv.end(),
                {LabEnv::BinDir() + "/ostrell-agent", "--broker", SiteLab::BrokerUrl(start.broker),
                 "--site", start.site, "--interface", start.interfaceAddress, "--every",
                 std::to_string(start.everyS), "--keep-alive", std::to_string(start.keepAliveS),
                 "--ca", (certs / "ca.crt").string(), "--cert", agentCert + ".crt", "--key",
                 agentCert + ".key"});
    return std::make_unique<Child>(
        argv, dir / (start.log.empty() ? "agent-" + start.site + ".log" : start.log));
}

std::unique_ptr<Child> SiteLab::StartAgent(const AgentStart& start) const
{
    return site_lab::StartAgent(m_dir, start);
}

std::unique_ptr<Child> SiteLab::StartBroker(const std::string& name, const BrokerShape& shape) const
{
    const std::filesystem::path conf = m_dir / (name + ".conf");
    WriteBrokerConfig(conf, Certs(), {std::string(kLoopbackBroker)}, shape);
    return RunMosquitto(conf, m_dir / (name + ".log"));
}

bool SiteLab::MakeExpiredCopy(const std::string& from, const std::string& to) const
{
    return RunCommand(
               {std::string(std::getenv("OSTRELL_SOURCE_DIR")) + "/tests/support/past-cert.sh",
                Certs().string(), from, to}) == 0;
}

std::string SiteLab::BrokerLog() const
{
    return m_broker ? m_broker->Output() : std::string();
}

} // namespace ostrell::site_lab
