#include "site_lab.h"

#include "lab_support.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrell {

using namespace std::chrono_literals;

LabChild::LabChild(std::vector<std::string> argv, const std::filesystem::path& log) : m_log(log)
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
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        m_pid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

LabChild::~LabChild()
{
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void LabChild::Signal(int signal)
{
    kill(m_pid, signal);
}

std::optional<int> LabChild::WaitExit(std::chrono::milliseconds limit)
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

std::string LabChild::Output() const
{
    std::ifstream in(m_log);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool MakeSiteCertificates(const std::filesystem::path& dir, const std::vector<std::string>& sites,
                          const std::vector<std::string>& consoles,
                          const std::vector<std::string>& brokerNames)
{
    std::vector<std::string> argv{
        std::string(std::getenv("OSTRELL_SOURCE_DIR")) + "/scripts/site-certs.sh", dir.string()};
    if (!sites.empty()) {
        argv.push_back("--site");
        argv.insert(argv.end(), sites.begin(), sites.end());
    }
    if (!consoles.empty()) {
        argv.push_back("--console");
        argv.insert(argv.end(), consoles.begin(), consoles.end());
    }
    for (const std::string& name : brokerNames) {
        argv.push_back("--broker-name");
        argv.push_back(name);
    }
    return RunCommand(argv) == 0;
}

std::unique_ptr<LabChild> StartLabBroker(const std::filesystem::path& dir,
                                         const std::filesystem::path& certs)
{
    std::ofstream conf(dir / "mosquitto.conf");
    conf << "user root\nper_listener_settings false\nallow_anonymous false\n"
         << "listener 8883 127.0.0.1\nprotocol mqtt\n"
         << "cafile " << (certs / "ca.crt").string() << "\n"
         << "certfile " << (certs / "broker.crt").string() << "\n"
         << "keyfile " << (certs / "broker.key").string() << "\n"
         << "require_certificate true\nuse_identity_as_username true\n"
         << "acl_file " << (certs / "ostrell.acl").string() << "\n"
         << "persistence false\nlog_dest stdout\n";
    conf.close();
    return std::make_unique<LabChild>(
        std::vector<std::string>{"/usr/sbin/mosquitto", "-c", (dir / "mosquitto.conf").string()},
        dir / "broker.log");
}

std::unique_ptr<LabChild> StartLabAgent(const std::filesystem::path& dir,
                                        const std::filesystem::path& certs, const std::string& site,
                                        const std::string& address, int keepAliveS,
                                        const std::string& log)
{
    return std::make_unique<LabChild>(
        std::vector<std::string>{LabEnv::BinDir() + "/ostrell-agent", "--broker", kLabBrokerUrl,
                                 "--site", site, "--interface", address, "--every", "2",
                                 "--keep-alive", std::to_string(keepAliveS), "--ca",
                                 (certs / "ca.crt").string(), "--cert",
                                 (certs / ("agent-" + site + ".crt")).string(), "--key",
                                 (certs / ("agent-" + site + ".key")).string()},
        dir / (log.empty() ? "agent-" + site + ".log" : log));
}

} // namespace ostrell
