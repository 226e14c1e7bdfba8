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

const ReplyStore::Kept* ReplyStore::Accept(const SearchReplyDatagram& reply,
                                           const platform::UdpSocket::Received& how)
{
    if (!IsSearchReply(reply)) {
        return nullptr;
    }
    if (const auto kept = m_byMac.find(MacText(reply)); kept != m_byMac.end()) {
        // Every device answers each of the requests alike; any other answer
        // under its MAC is a second device, or a forgery, posing as it.
        Kept& first = *kept->second;
        if (how.arrivalIndex != first.arrivalIndex || reply != first.bytes) {
            first.conflict = true;
        }
        return nullptr;
    }
    m_anyAccepted = true;
    if (m_replies.size() >= m_bound) {
        return nullptr;
    }
    Kept& kept = m_replies.emplace_back(Kept{reply, how.arrivalIndex, how.arrivalAddress});
    m_byMac.emplace(MacText(kept.bytes), &kept);
    return &kept;
}

} // namespace ostrell
