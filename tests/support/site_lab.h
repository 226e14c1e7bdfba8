// Sites in the lab for the tests that need a broker and agents: certificates
// by scripts/site-certs.sh, the broker as a plain process on 127.0.0.1 (the
// shipped configuration's settings, the lab's files, the test's own user),
// an agent per site, and a background program whose output goes to a file.
// Linux only, like the lab.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrell {

inline constexpr char kLabBrokerUrl[] = "mqtts://127.0.0.1:8883";

// A program in the background, its outputs in a file; killed when it goes.
class LabChild
{
public:
    LabChild(std::vector<std::string> argv, const std::filesystem::path& log);
    ~LabChild();
    LabChild(const LabChild&) = delete;
    LabChild& operator=(const LabChild&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal);
    // The exit status once it ended within `limit` (-1 for a signal), else nullopt.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    std::string Output() const;

private:
    std::filesystem::path m_log;
    int m_pid = -1;
    std::optional<int> m_status;
};

// site-certs.sh DIR --site SITES... --console CONSOLES... [--broker-name NAME]...;
// false when it failed.
bool MakeSiteCertificates(const std::filesystem::path& dir, const std::vector<std::string>& sites,
                          const std::vector<std::string>& consoles,
                          const std::vector<std::string>& brokerNames = {});

// Mosquitto on 127.0.0.1:8883 with the certificates in `certs`, its
// configuration and log in `dir`.
std::unique_ptr<LabChild> StartLabBroker(const std::filesystem::path& dir,
                                         const std::filesystem::path& certs);

// ostrell-agent for `site` on the lab interface `address`, searching every
// 2 s, with the agent certificate of `certs`.
std::unique_ptr<LabChild> StartLabAgent(const std::filesystem::path& dir,
                                        const std::filesystem::path& certs, const std::string& site,
                                        const std::string& address, int keepAliveS,
                                        const std::string& log = {});

} // namespace ostrell
