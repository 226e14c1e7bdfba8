// Stands in for the configuration dialog's senders: keeps the datagram each
// command would have put on the wire, built by the program's own builders
// from what the dialog handed over, with the time it was asked for.
#pragma once

#include "config_dialog/device_modify_dlg.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrell::test {

struct RecordedCommand
{
    std::string kind; // "set-network", "factory-reset" or "reboot"
    std::vector<std::uint8_t> bytes;
    qint64 timeMs = 0;
};

class CommandRecorder
{
public:
    CommandRecorder() { m_clock.start(); }

    // Services that record into this recorder, which must outlive them.
    CDeviceModifyDlg::Services Services();

    void SetDefaultPassword(QString password) { m_defaultPassword = std::move(password); }

    // The commands of one kind, in the order they were asked for.
    std::vector<RecordedCommand> Sent(const std::string& kind) const;
    bool Empty() const { return m_sent.empty(); }

    // From now on every command is refused with the system's `reason`, as a
    // firewall rule would refuse it, and nothing is recorded.
    void RefuseWith(std::string reason) { m_refusal = std::move(reason); }
    // From now on every command is refused as the engine refuses one to a MAC
    // the last search heard in two ways, and nothing is recorded.
    void RefuseForMacConflict() { m_macConflict = true; }

private:
    SendOutcome Record(std::string kind, const std::vector<std::uint8_t>& bytes);

    QElapsedTimer m_clock;
    QString m_defaultPassword = QStringLiteral("ruvek");
    std::vector<RecordedCommand> m_sent;
    std::string m_refusal;
    bool m_macConflict = false;
};

} // namespace ostrell::test
