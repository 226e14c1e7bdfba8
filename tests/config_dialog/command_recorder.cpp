#include "command_recorder.h"

#include "discovery/datagrams.h"

namespace ostrell::test {
namespace {

template <typename Datagram> std::vector<std::uint8_t> BytesOf(const std::optional<Datagram>& d)
{
    return d ? std::vector<std::uint8_t>(d->begin(), d->end()) : std::vector<std::uint8_t>{};
}

} // namespace

CDeviceModifyDlg::Services CommandRecorder::Services()
{
    CDeviceModifyDlg::Services services;
    services.sendSetNetwork = [this](const char* mac, const char* user, const char* password,
                                     const std::uint8_t* settings) {
        return Record("set-network", BytesOf(BuildSetNetworkCommand(
                                         mac, user, password,
                                         std::span<const std::uint8_t, kNetworkSettingsSize>(
                                             settings, kNetworkSettingsSize))));
    };
    services.sendFactoryReset = [this](const char* mac, const char* user, const char* password) {
        return Record("factory-reset", BytesOf(BuildFactoryResetCommand(mac, user, password)));
    };
    services.sendReboot = [this](const char* mac, const char* user, const char* password) {
        return Record("reboot", BytesOf(BuildRebootCommand(mac, user, password)));
    };
    services.defaultPassword = [this] { return m_defaultPassword; };
    return services;
}

SendOutcome CommandRecorder::Record(std::string kind, const std::vector<std::uint8_t>& bytes)
{
    // A login that does not fit makes no datagram, as with the real senders.
    if (bytes.empty()) {
        return {false, {}};
    }
    if (!m_refusal.empty()) {
        return {false, m_refusal};
    }
    if (m_macConflict) {
        return {false, {}, true};
    }
    m_sent.push_back({std::move(kind), bytes, m_clock.elapsed()});
    return {true, {}};
}

std::vector<RecordedCommand> CommandRecorder::Sent(const std::string& kind) const
{
    std::vector<RecordedCommand> sent;
    for (const RecordedCommand& command : m_sent) {
        if (command.kind == kind) {
            sent.push_back(command);
        }
    }
    return sent;
}

} // namespace ostrell::test
