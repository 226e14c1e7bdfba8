#include "discovery/reply_store.h"

#include <algorithm>

namespace ostrell {

namespace {

constexpr std::size_t kReplyMacOffset = kHeaderSize + DeviceInfo::kMacAddressOffset;

} // namespace

std::string_view ReplyStore::MacText(const SearchReplyDatagram& reply)
{
    const auto* area = reinterpret_cast<const char*>(reply.data() + kReplyMacOffset);
    const char* end = std::find(area, area + DeviceInfo::kMacAreaSize, '\0');
    return {area, static_cast<std::size_t>(end - area)};
}

ReplyStore::Taken ReplyStore::Take(const SearchReplyDatagram& reply,
                                   const platform::UdpSocket::Received& how)
{
    switch (CheckSearchReply(reply)) {
    case ReplyCheck::Reply:
        break;
    case ReplyCheck::WrongSize: // cannot happen with a reply-sized array
    case ReplyCheck::WrongMagic:
        return {nullptr, DropReason::WrongMagic};
    case ReplyCheck::WrongCommand:
        return {nullptr, DropReason::WrongCommand};
    }
    if (const auto kept = m_byMac.find(MacText(reply)); kept != m_byMac.end()) {
        // Every device answers each of the requests alike; any other answer
        // under its MAC, in any letter case, is a second device, or a
        // forgery, posing as it.
        Kept& first = *kept->second;
        if (how.arrivalIndex != first.arrivalIndex || reply != first.bytes) {
            first.conflict = true;
        }
        return {nullptr, DropReason::RepeatOfKept};
    }
    m_anyAccepted = true;
    if (m_replies.size() >= m_bound) {
        return {nullptr, DropReason::OverBound};
    }
    Kept& kept = m_replies.emplace_back(Kept{reply, how.arrivalIndex, how.arrivalAddress});
    kept.sender = how.sender;
    m_byMac.emplace(MacText(kept.bytes), &kept);
    return {&kept, std::nullopt};
}

} // namespace ostrell
