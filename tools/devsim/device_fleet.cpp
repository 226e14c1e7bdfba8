/*
 * Decides what a group of simulated devices does with one datagram. Handle filters by header,
 * command word and size, answers searches itself and passes the remaining commands to
 * HandleCommand, which matches MAC, silence and login device by device. The resulting verdict
 * lists the acting devices by index, and those indices also address m_silentUntil, which runs
 * parallel to m_devices. The caller supplies the time, so silence depends on the values passed in
 * and not on a clock read here.
 */
#include "device_fleet.h"

#include "discovery/datagrams.h"

#include <algorithm>

namespace ostrell::devsim {
namespace {

DatagramKind KindOf(std::uint32_t command)
{
    switch (command) {
    case kCmdSearchRequest:
        return DatagramKind::SearchRequest;
    case kCmdSearchReply:
        return DatagramKind::SearchReply;
    case kCmdSetNetwork:
        return DatagramKind::SetNetwork;
    case kCmdFactoryReset:
        return DatagramKind::FactoryReset;
    case kCmdReboot:
        return DatagramKind::Reboot;
    default:
        return DatagramKind::Unknown;
    }
}

// The default covers factory reset and reboot, which share one size. Handle refuses empty and
// unknown datagrams before it asks for a size.
std::size_t ExpectedSize(DatagramKind kind)
{
    switch (kind) {
    case DatagramKind::SearchRequest:
        return kSearchRequestSize;
    case DatagramKind::SearchReply:
        return kSearchReplySize;
    case DatagramKind::SetNetwork:
        return kSetNetworkSize;
    default:
        return kShortCommandSize;
    }
}

Verdict Refused(DatagramKind kind, std::string reason)
{
    Verdict verdict;
    verdict.kind = kind;
    verdict.reason = std::move(reason);
    return verdict;
}

} // namespace

std::string_view KindName(DatagramKind kind)
{
    switch (kind) {
    case DatagramKind::Empty:
        return "empty";
    case DatagramKind::SearchRequest:
        return "search-request";
    case DatagramKind::SearchReply:
        return "search-reply";
    case DatagramKind::SetNetwork:
        return "set-network";
    case DatagramKind::FactoryReset:
        return "factory-reset";
    case DatagramKind::Reboot:
        return "reboot";
    case DatagramKind::Unknown:
        break;
    }
    return "unknown";
}

// m_silentUntil is sized from the member, because the parameter has been moved from by then; this
// relies on m_devices being declared first. Its entries start at the clock's epoch, which stands
// for a silence already over.
DeviceFleet::DeviceFleet(std::vector<SimulatedDevice> devices,
                         std::chrono::milliseconds rebootSilence)
    : m_devices(std::move(devices)), m_silentUntil(m_devices.size()), m_rebootSilence(rebootSilence)
{}

bool DeviceFleet::IsSilent(std::size_t index, Clock::time_point now) const
{
    // The end is exclusive: after a reboot at time t with 5000 ms of silence, the device is still
    // silent at t + 4999 ms and awake at t + 5000 ms.
    return now < m_silentUntil.at(index);
}

Verdict DeviceFleet::Handle(std::span<const std::uint8_t> datagram, Clock::time_point now)
{
    if (datagram.empty()) {
        return Refused(DatagramKind::Empty, "empty datagram");
    }
    // The header is read before the size is checked, since the expected size depends on the
    // command word in it.
    const auto header = ReadHeader(datagram);
    if (!header) {
        return Refused(DatagramKind::Unknown, "shorter than a header");
    }
    if (header->magic != kMagic) {
        return Refused(DatagramKind::Unknown, "bad magic");
    }
    const DatagramKind kind = KindOf(header->command);
    if (kind == DatagramKind::Unknown) {
        return Refused(kind, "unknown command word");
    }
    if (datagram.size() != ExpectedSize(kind)) {
        return Refused(kind, "wrong size " + std::to_string(datagram.size()) + ", expected " +
                                 std::to_string(ExpectedSize(kind)));
    }
    if (kind == DatagramKind::SearchReply) {
        return Refused(kind, "a reply, not for devices");
    }
    if (kind == DatagramKind::SearchRequest) {
        Verdict verdict;
        verdict.kind = kind;
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (!IsSilent(i, now)) {
                verdict.devices.push_back(i);
            }
        }
        // A search that nobody answers counts as refused. An empty fleet ends here too, with the
        // same reason as one whose devices are all silent.
        verdict.accepted = !verdict.devices.empty();
        verdict.reason = verdict.accepted ? "answered by " + std::to_string(verdict.devices.size())
                                          : "every device is silent";
        return verdict;
    }
    return HandleCommand(kind, datagram, now);
}

Verdict DeviceFleet::HandleCommand(DatagramKind kind, std::span<const std::uint8_t> datagram,
                                   Clock::time_point now)
{
    const auto command = ParseCommand(datagram);
    if (!command) {
        return Refused(kind, "malformed command");
    }
    const std::uint32_t expectedLength =
        kind == DatagramKind::SetNetwork ? kSetNetworkLengthWord : kShortCommandLengthWord;
    // The verdict starts as a refusal, so each early return below is one without further work. The
    // login texts are filled in first, so that a refusal can still say whom the command addressed.
    Verdict verdict = Refused(kind, "");
    verdict.targetMac = command->login.targetMac;
    verdict.userName = command->login.userName;
    if (command->lengthWord != expectedLength) {
        verdict.reason = "wrong length word " + std::to_string(command->lengthWord);
        return verdict;
    }

    // The flags note how far the command got with any device, and the reason is chosen from them
    // after the loop. If two devices share the MAC, one silent and one with another password, the
    // reason is the wrong login and not the reboot.
    bool macKnown = false;
    bool macAwake = false;
    bool ignored = false;
    // The loop does not stop at the first match: devices may share a MAC, and each one whose login
    // fits carries out the command.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        SimulatedDevice& device = m_devices[i];
        if (device.info.MacAddress() != command->login.targetMac) {
            continue;
        }
        macKnown = true;
        if (IsSilent(i, now)) {
            continue;
        }
        macAwake = true;
        if (device.userName != command->login.userName ||
            device.password != command->login.password) {
            continue;
        }
        // This comes after the login check, so a device that ignores commands still reports wrong
        // credentials as such.
        if (device.ignoresCommands) {
            ignored = true;
            continue;
        }
        verdict.devices.push_back(i);
        auto settings = device.info.NetworkSettings();
        if (kind == DatagramKind::SetNetwork) {
            // The MAC area identifies the device; it keeps its own whatever the
            // block says. Everything else is taken as sent, reserved bytes too.
            const auto& block = *command->networkSettings;
            // kMacAddressOffset counts from the start of the device info, but the block starts
            // after the basic info, hence the subtraction.
            const std::size_t macBegin = DeviceInfo::kMacAddressOffset - kBasicInfoSize;
            const std::size_t macEnd = macBegin + DeviceInfo::kMacAreaSize;
            std::copy(block.begin(), block.begin() + macBegin, settings.begin());
            std::copy(block.begin() + macEnd, block.end(), settings.begin() + macEnd);
        } else if (kind == DatagramKind::FactoryReset) {
            // Unlike set-network, this copies the whole block, MAC area included, so
            // factorySettings must carry the device's own MAC.
            std::copy(device.factorySettings.begin(), device.factorySettings.end(),
                      settings.begin());
        } else {
            // Only a reboot starts a silence. A second reboot command during it does not prolong
            // it, because a silent device is skipped above.
            m_silentUntil[i] = now + m_rebootSilence;
        }
    }
    if (!macKnown) {
        verdict.reason = "no device with this MAC";
    } else if (!macAwake) {
        verdict.reason = "device is rebooting";
    } else if (verdict.devices.empty()) {
        verdict.reason = ignored ? "ignored by the device" : "wrong user name or password";
    } else {
        verdict.accepted = true;
        verdict.reason = "carried out by " + std::to_string(verdict.devices.size());
    }
    return verdict;
}

} // namespace ostrell::devsim
