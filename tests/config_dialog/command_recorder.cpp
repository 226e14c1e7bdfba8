/*
 * Gives the dialog callbacks that build each command's real datagram and record it instead of
 * sending it. The callbacks pass the bytes to one common function, which either reports a refusal
 * or stores them with the elapsed time, and tests later read them back by kind. The callbacks hold
 * a pointer to the recorder.
 */
#include "command_recorder.h"

#include "discovery/datagrams.h"

namespace ostrell::test {
namespace {

// A builder's empty optional becomes an empty vector, which Record reads as a login that does not
// fit.
template <typename Datagram> std::vector<std::uint8_t> BytesOf(const std::optional<Datagram>& d)
{
    return d ? std::vector<std::uint8_t>(d->begin(), d->end()) : std::vector<std::uint8_t>{};
}

} // namespace

CDeviceModifyDlg::Services CommandRecorder::Services()
{
    CDeviceModifyDlg::Services services;
    services.sendSetNetwork = [this](std::string_view mac,
                                     std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                     const Credentials& login) {
        return Record("set-network", BytesOf(BuildSetNetworkCommand(mac, login.userName,
                                                                    login.password, settings)));
    };
    services.sendFactoryReset = [this](std::string_view mac, const Credentials& login) {
        return Record("factory-reset",
                      BytesOf(BuildFactoryResetCommand(mac, login.userName, login.password)));
    };
    services.sendReboot = [this](std::string_view mac, const Credentials& login) {
        return Record("reboot", BytesOf(BuildRebootCommand(mac, login.userName, login.password)));
    };
    // Read at the moment of the call, so a password set after Services() still counts.
    services.defaultPassword = [this] { return m_defaultPassword; };
    return services;
}

// The checks run from bytes to refusal to conflict, and the first that applies decides; a command
// is stored just when it counts as sent.
SendOutcome CommandRecorder::Record(std::string kind, const std::vector<std::uint8_t>& bytes)
{
    // A login that does not fit makes no datagram, as with the real senders.
    if (bytes.empty()) {
        return {SendEnd::DoesNotFit};
    }
    if (!m_refusal.empty()) {
        return {SendEnd::Refused, m_refusal};
    }
    if (m_macConflict) {
        return {SendEnd::MacConflict};
    }
    m_sent.push_back({std::move(kind), bytes, m_clock.elapsed()});
    return {SendEnd::Sent};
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
