// The replies one search window keeps: the first reply of every MAC in
// arrival order (MAC texts that differ only in letter case are one MAC),
// never more than the search's bound, and which kept MACs answered a second
// time in another way. Filled on the receive thread only;
// read once the window has ended.
#pragma once

#include "discovery/datagrams.h"
#include "discovery/mac_text.h"
#include "discovery/search_counters.h"
#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace ostrell {

class ReplyStore
{
public:
    struct Kept
    {
        SearchReplyDatagram bytes;
        unsigned arrivalIndex = 0;
        std::uint32_t arrivalAddress = 0;
        // Another reply of its MAC differed from it or came in elsewhere.
        bool conflict = false;
        std::uint32_t sender = 0; // host byte order
    };

    explicit ReplyStore(std::size_t bound) : m_bound(bound) {}
    ReplyStore(const ReplyStore&) = delete;
    ReplyStore& operator=(const ReplyStore&) = delete;

    // What became of one datagram, and the reply kept when it was.
    struct Taken
    {
        const Kept* kept = nullptr;
        // Set when nothing was kept: why not (wrong magic or command word, a
        // repeat of a kept MAC, or over the bound).
        std::optional<DropReason> dropped;
    };

    // Takes one 736-byte datagram from a searched interface. The reply it
    // keeps (the first of a new MAC, while there is room), else null.
    const Kept* Accept(const SearchReplyDatagram& reply, const platform::UdpSocket::Received& how)
    {
        return Take(reply, how).kept;
    }
    // As Accept, telling why a datagram was not kept.
    Taken Take(const SearchReplyDatagram& reply, const platform::UdpSocket::Received& how);

    // Whether any reply passed the acceptance test, kept or not (a bound of 0
    // still finds devices).
    bool AnyAccepted() const { return m_anyAccepted; }
    const std::deque<Kept>& Replies() const { return m_replies; }

    // The MAC text of a reply as the devices compare it: up to its first NUL,
    // or the whole area.
    static std::string_view MacText(const SearchReplyDatagram& reply);

private:
    std::size_t m_bound;
    // It grows only as replies come, in blocks that never move, so the index
    // may point into it.
    std::deque<Kept> m_replies;
    // Telling a repeat from a new device costs the same at any store size.
    std::unordered_map<std::string_view, Kept*, MacTextHash, MacTextEqual> m_byMac;
    bool m_anyAccepted = false;
};

} // namespace ostrell
