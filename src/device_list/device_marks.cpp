#include "device_list/device_marks.h"

#include "addressing/held_addresses.h"
#include "device_list/site_answer.h"
#include "discovery/device_text.h"
#include "i18n/lang.h"
#include "i18n/lang_args.h"
#include "platform/ipv4_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace ostrell {

std::u16string_view MarkTextKey(MarkKind kind)
{
    switch (kind) {
    case MarkKind::WrongSubnet:
        return u"IDS_MARK_WRONG_SUBNET";
    case MarkKind::AddressConflict:
        return u"IDS_MARK_ADDRESS_CONFLICT";
    case MarkKind::ChangeUnconfirmed:
        return u"IDS_CHANGE_UNCONFIRMED";
    case MarkKind::MacConflict:
        return u"IDS_MARK_MAC_CONFLICT";
    case MarkKind::SiteOffline:
        return u"IDS_MARK_SITE_OFFLINE";
    case MarkKind::SiteAnswer:
        return u"IDS_MARK_SITE_ANSWER";
    }
    return u"";
}

std::string MarkText(const DeviceMark& mark)
{
    if (mark.kind == MarkKind::SiteAnswer) {
        // Worded now, so that the answer follows a language switch.
        return FillArgs(LangTextUtf8(MarkTextKey(mark.kind)), {SiteAnswerMarkWords(mark)});
    }
    // Each value is isolated as a device text (it may be one, or a list of MAC texts).
    std::vector<std::string> values;
    for (const std::string& argument : mark.arguments) {
        values.push_back(IsolatedDeviceText(argument));
    }
    return FillArgs(LangTextUtf8(MarkTextKey(mark.kind)), values);
}

std::string MarksText(const DeviceMarks& marks)
{
    std::string text;
    for (const DeviceMark& mark : marks) {
        if (!text.empty()) {
            text += '\n';
        }
        text += MarkText(mark);
    }
    return text;
}

void SetMark(DeviceMarks& marks, DeviceMark mark)
{
    // Finds the first mark whose kind is not lower, which is either the one to replace or the
    // place to insert before. With WrongSubnet and MacConflict present, AddressConflict stops at
    // MacConflict and goes in between.
    const auto place = std::find_if(marks.begin(), marks.end(), [&](const DeviceMark& present) {
        return present.kind >= mark.kind;
    });
    if (place != marks.end() && place->kind == mark.kind) {
        *place = std::move(mark);
    } else {
        marks.insert(place, std::move(mark));
    }
}

bool HasMark(const DeviceMarks& marks, MarkKind kind)
{
    return std::any_of(marks.begin(), marks.end(),
                       [kind](const DeviceMark& mark) { return mark.kind == kind; });
}

bool ClearMark(DeviceMarks& marks, MarkKind kind)
{
    return std::erase_if(marks, [kind](const DeviceMark& mark) { return mark.kind == kind; }) > 0;
}

bool InSubnetOf(std::string_view ip, const ReplyArrival& arrival)
{
    const std::optional<std::uint32_t> address = platform::ParseIpv4Text(ip);
    if (!address) {
        return false;
    }
    return platform::InNetworkOf(*address, arrival.localAddress, arrival.prefixLength);
}

std::optional<DeviceMark> WrongSubnetMark(const MarkedDevice& device)
{
    if (!device.arrival.Known() || device.arrival.prefixLength <= 0 ||
        InSubnetOf(device.ip, device.arrival)) {
        return std::nullopt;
    }
    return DeviceMark{MarkKind::WrongSubnet,
                      {platform::Ipv4Text(device.arrival.localAddress),
                       std::to_string(device.arrival.prefixLength)}};
}

std::optional<DeviceMark> AddressConflictMark(std::string_view mac,
                                              std::span<const std::string_view> sharingMacs)
{
    std::string others;
    std::vector<std::string_view> named;
    for (const std::string_view other : sharingMacs) {
        if (other == mac || std::find(named.begin(), named.end(), other) != named.end()) {
            continue;
        }
        named.push_back(other);
        others += others.empty() ? "" : ", ";
        others += other;
    }
    if (others.empty()) {
        return std::nullopt;
    }
    return DeviceMark{MarkKind::AddressConflict, {std::move(others)}};
}

std::vector<DeviceMarks> AddressMarks(std::span<const MarkedDevice> devices)
{
    std::vector<DeviceMarks> marks(devices.size());
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> holders;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const MarkedDevice& device = devices[i];
        if (std::optional<DeviceMark> mark = WrongSubnetMark(device)) {
            marks[i].push_back(std::move(*mark));
        }
        if (device.answered) {
            if (const std::optional<std::uint32_t> address = HeldAddressValue(device.ip)) {
                holders[*address].push_back(i);
            }
        }
    }
    std::vector<std::string_view> sharingMacs;
    for (const auto& [address, sharing] : holders) {
        if (sharing.size() < 2) {
            continue;
        }
        sharingMacs.clear();
        for (const std::size_t j : sharing) {
            sharingMacs.push_back(devices[j].mac);
        }
        for (const std::size_t i : sharing) {
            if (std::optional<DeviceMark> mark = AddressConflictMark(devices[i].mac, sharingMacs)) {
                SetMark(marks[i], std::move(*mark));
            }
        }
    }
    return marks;
}

} // namespace ostrell
