// CSocketDiscover: the discovery engine. One process-wide instance (Engine())
// runs searches: it broadcasts the search request, collects the replies of
// one receive window on its receive thread, keeps the first reply of every
// MAC address and hands the records to the caller. The command senders use
// the same instance, its local address and its send step.
#pragma once

#include "discovery/commands.h"
#include "discovery/datagrams.h"
#include "discovery/reply_arrival.h"
#include "discovery/search.h"
#include "discovery/udp_manager.h"
#include "platform/auto_reset_event.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrell {

class CSocketDiscover : public UDPManager
{
public:
    CSocketDiscover();
    virtual ~CSocketDiscover();

    // The receive loop of one window; runs on the receive thread only.
    void Run() override;

    // A search with a receive window of `windowMs`: `buffer` of `*length`
    // bytes receives DeviceInfo records back to back. True when at least one
    // device answered, with *length set to the bytes written; false (length
    // unchanged) when none did, an argument was null, another search is in
    // progress or the receive side could not start.
    // A requested `stop` ends the window early, at the receive thread's next
    // look at its flags (at most 100 ms). The local address kAllInterfaces
    // searches on every interface at once (see search.h).
    bool Search(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                std::uint32_t windowMs, std::stop_token stop = {});
    // The same, saying why nothing was found. A refused request send ends the
    // window at once: no device can have been asked (on every interface: once
    // every address's request was refused). `arrivals`, when given, receives
    // where each record written arrived, in the same order.
    SearchOutcome SearchReporting(std::uint8_t* buffer, std::uint32_t* length,
                                  const char* localAddress, std::uint32_t windowMs,
                                  std::stop_token stop = {},
                                  std::vector<ReplyArrival>* arrivals = nullptr);

    // Sends one command datagram to `targetMac` as a send step of its own:
    // from port 16258 of the last search's interface address (after a search
    // on every interface, of the address the device answered on; a device
    // that did not answer it: the host's first address) to
    // 255.255.255.255:16258, then the 20 ms pause. Not sent when no socket
    // could carry it or the system refused the datagram (a firewall rule,
    // for one).
    SendOutcome SendCommand(std::span<const std::uint8_t> datagram, std::string_view targetMac);

private:
    // A kept reply and where it came in.
    struct KeptReply
    {
        SearchReplyDatagram bytes;
        unsigned arrivalIndex = 0;
        std::uint32_t arrivalAddress = 0;
        // Another reply of its MAC differed from it or came in elsewhere.
        bool conflict = false;
    };

    bool AcceptReply(const SearchReplyDatagram& reply, const platform::UdpSocket::Received& how);
    // The send step of a search on every interface: opens its receive side
    // and sends the request from every address. Caller holds SendStepLock().
    std::optional<SearchOutcome> StartEverywhere();

    std::uint32_t m_timeout = kSearchWindowMs;
    platform::AutoResetEvent m_completion;
    // Replies of the current window in arrival order. It never holds more
    // than the caller's buffer can take: a flood of distinct forged replies
    // cannot grow it, and replies past that room would be passed over anyway.
    // It grows only as replies come, in blocks that never move.
    std::deque<KeptReply> m_store;
    // The MAC text of every stored reply and the reply (both pointing into
    // m_store), so that telling a repeat from a new device costs the same at
    // any store size.
    std::unordered_map<std::string_view, KeptReply*> m_keptMacs;
    std::size_t m_storeLimit = 0;
    // Whether the window accepted any reply, kept or not (a buffer too small
    // for one record still gives true).
    bool m_anyAccepted = false;
    std::atomic<bool> m_stopping{false};
    // Ends the current window early (its request could not be sent).
    std::atomic<bool> m_abortWindow{false};
    // The caller's stop request of the current search; set before the
    // receive thread starts.
    std::stop_token m_stop;
    // Held for a whole search, so that a second one finds it taken and fails
    // at once rather than sharing the store.
    std::mutex m_searchMutex;
    // The addresses the current search on every interface went out from;
    // empty for a search on one address.
    std::vector<SearchedAddress> m_searched;
    // After a search on every interface: the address each device (by MAC
    // text) answered on, where its commands go out. Guarded by the send step.
    std::unordered_map<std::string, std::uint32_t> m_answeredOn;
    // The MAC texts whose latest search (the one that last heard them)
    // found them in conflict, each with the number of that search: no
    // command goes to them. Guarded by the send step.
    std::unordered_map<std::string, std::uint64_t> m_conflictedMacs;
    std::uint64_t m_searchNumber = 0;
};

// The single engine, built on first use and destroyed at exit after its
// receive thread has ended.
CSocketDiscover& Engine();

} // namespace ostrell
