/*
 * Sorts a device's reported address into a caution to raise before its web page opens, and maps
 * that caution to the text key of its question. The address tests run from the most specific
 * meaning to the least, and the first match wins. The row's marks are consulted only when the
 * address itself raised nothing.
 */
#include "device_list/page_caution.h"

#include "addressing/host_address.h"
#include "platform/ipv4_text.h"

#include <algorithm>
#include <cstdint>

namespace ostrell {
namespace {

bool IsBroadcastOfArrival(std::uint32_t address, const ReplyArrival& arrival)
{
    // The prefix must be above 0, since a prefix of 0 would shift a 32-bit value by 32, which is
    // undefined.
    if (!arrival.Known() || arrival.prefixLength <= 0 ||
        arrival.prefixLength > kLongestPrefixWithBroadcast) {
        return false;
    }
    const std::uint32_t hostBits = (std::uint32_t{1} << (32 - arrival.prefixLength)) - 1;
    return address == (arrival.localAddress | hostBits);
}

} // namespace

std::optional<PageCaution> DevicePageCaution(std::string_view ip, const ReplyArrival& arrival,
                                             const DeviceMarks& marks)
{
    const std::optional<std::uint32_t> address = platform::ParseIpv4Text(ip);
    if (!address) {
        return std::nullopt;
    }
    if (*address == 0) {
        return PageCaution::Unspecified;
    }
    if (IsLoopbackAddress(*address)) {
        return PageCaution::Loopback;
    }
    if (*address == kLimitedBroadcast || IsBroadcastOfArrival(*address, arrival)) {
        return PageCaution::Broadcast;
    }
    if (IsMulticastAddress(*address)) {
        return PageCaution::Multicast;
    }
    if (std::ranges::any_of(
            marks, [](const DeviceMark& mark) { return mark.kind == MarkKind::WrongSubnet; })) {
        return PageCaution::OffSubnet;
    }
    return std::nullopt;
}

std::u16string_view PageCautionTextKey(PageCaution caution)
{
    switch (caution) {
    case PageCaution::Unspecified:
        return u"IDS_PAGE_UNSPECIFIED";
    case PageCaution::Loopback:
        return u"IDS_PAGE_LOOPBACK";
    case PageCaution::Broadcast:
        return u"IDS_PAGE_BROADCAST";
    case PageCaution::Multicast:
        return u"IDS_PAGE_MULTICAST";
    case PageCaution::OffSubnet:
        break;
    }
    return u"IDS_PAGE_OFF_SUBNET";
}

} // namespace ostrell
