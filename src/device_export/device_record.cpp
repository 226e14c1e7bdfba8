#include "device_export/device_record.h"

#include "device_list/site_answer.h"
#include "discovery/readings.h"
#include "platform/ipv4_text.h"

namespace ostrell {

DeviceRecord MakeDeviceRecord(const DeviceInfo& info)
{
    DeviceRecord record;
    record.name = DeviceNameText(info);
    record.model = LocalText(info.DeviceModel());
    record.serial = LocalText(info.SerialNumber());
    record.firmware = FirmwareText(info.FirmwareVersion());
    record.dhcp = info.DhcpEnabled();
    record.ip = LocalText(info.IpAddress());
    record.mask = LocalText(info.SubnetMask());
    record.gateway = LocalText(info.DefaultGateway());
    record.dns1 = LocalText(info.PrimaryDns());
    record.dns2 = LocalText(info.SecondaryDns());
    record.mac = LocalText(info.MacAddress());
    record.webPort = info.WebPort();
    record.dataPort = info.DataPort();
    record.releaseDate = LocalText(info.ReleaseDate());
    record.activated = info.Activated();
    return record;
}

std::vector<DeviceRecord> MakeDeviceRecords(std::span<const FoundDevice> found)
{
    std::vector<DeviceRecord> records;
    records.reserve(found.size());
    std::vector<MarkedDevice> marked;
    marked.reserve(found.size());
    for (const FoundDevice& device : found) {
        DeviceRecord& record = records.emplace_back(MakeDeviceRecord(device.device));
        // Without a known arrival the interface address keeps its empty default.
        if (device.arrival.Known()) {
            record.interfaceAddress = platform::Ipv4Text(device.arrival.localAddress);
        }
        record.reachedThrough = device.reachedThrough;
        // A device reached through a router is off every local subnet by
        // design: no wrong-subnet mark for it.
        marked.push_back({record.ip, record.mac,
                          device.reachedThrough.empty() ? device.arrival : ReplyArrival{}, true});
    }
    // The marks are matched to the records by index, so `marked` must get exactly one entry per
    // device, in the order of `found`.
    std::vector<DeviceMarks> marks = AddressMarks(marked);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].marks = std::move(marks[i]);
        // This conflict comes from the search itself, not from AddressMarks. It is set after the
        // move above, which would otherwise overwrite it.
        if (found[i].macConflict) {
            SetMark(records[i].marks, {MarkKind::MacConflict, {}});
        }
    }
    return records;
}

std::string MarkWords(const DeviceMark& mark)
{
    const auto argument = [&mark](std::size_t i) {
        return i < mark.arguments.size() ? mark.arguments[i] : std::string();
    };
    switch (mark.kind) {
    case MarkKind::WrongSubnet:
        // A site's device comes without its interface's prefix length.
        return "not on the subnet of " + argument(0) +
               (argument(1).empty() ? "" : "/" + argument(1));
    case MarkKind::AddressConflict:
        return "IP address also answered by " + argument(0);
    case MarkKind::ChangeUnconfirmed:
        return "sent change not confirmed yet";
    case MarkKind::MacConflict:
        return "MAC conflict: answered in two ways, commands refused";
    case MarkKind::SiteOffline:
        return "site " + argument(0) + " offline; its agent last came online at " + argument(1);
    case MarkKind::SiteAnswer:
        return "through its site's agent: " + SiteAnswerMarkEnglish(mark);
    }
    return {};
}

} // namespace ostrell
