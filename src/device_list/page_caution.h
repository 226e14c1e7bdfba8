// Whether opening a device's web page needs the user's word first: the
// address a device reports can name this computer, every host of a network
// or a network the interface is not on, and a browser would go there all the
// same.
#pragma once

#include "device_list/device_marks.h"
#include "discovery/search.h"

#include <optional>
#include <string_view>

namespace ostrell {

enum class PageCaution
{
    Unspecified, // 0.0.0.0: a browser takes it for this computer
    Loopback,    // 127.0.0.0/8: this computer
    Broadcast,   // 255.255.255.255, or the broadcast of the arrival's network
    Multicast,   // 224.0.0.0/4
    OffSubnet,   // the row carries the WrongSubnet mark
};

// Why the page of a device with IP text `ip` (as shown), which answered on
// `arrival` (its network known when the arrival is) and carries `marks`,
// should be asked about before it opens; nullopt when it can open at once.
// A text that is no address gives nullopt: it never becomes a page address.
std::optional<PageCaution> DevicePageCaution(std::string_view ip, const ReplyArrival& arrival,
                                             const DeviceMarks& marks);

// The language-table key of the question; its %1 is the address.
std::u16string_view PageCautionTextKey(PageCaution caution);

} // namespace ostrell
