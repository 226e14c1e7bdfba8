// CSocketDiscover: the discovery engine. One process-wide instance (Engine())
// runs searches and sends the commands, through its UDPManager endpoint. A
// search goes in three steps: Start opens the receive side on the chosen
// interface(s), starts the receive thread and sends the request; Wait lets
// the window run out (or stop) and joins the thread; Collect hands over the
// devices kept, each with where it arrived and whether its MAC was heard in
// two ways, and remembers both for the commands.
#pragma once

#include "discovery/commands.h"
#include "discovery/mac_text.h"
#include "discovery/reply_arrival.h"
#include "discovery/reply_store.h"
#include "discovery/search.h"
#include "discovery/udp_manager.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ostrell {

class CSocketDiscover
{
public:
    CSocketDiscover() = default;
    // Ends an open window at its next look at its flags (at most 100 ms) and
    // waits until the search in progress has returned.
    ~CSocketDiscover();
    CSocketDiscover(const CSocketDiscover&) = delete;
    CSocketDiscover& operator=(const CSocketDiscover&) = delete;

    // One search (see SearchDevices). Busy at once while another runs.
    SearchResult Search(const SearchRequest& request);

    // Sends one command datagram to `targetMac` as a send step of its own:
    // from port 16258 of the last search's interface address (after a search
    // on every interface, of the address the device answered on; a device
    // that did not answer it: the host's first address). Refused without a
    // send while the MAC is in conflict.
    SendOutcome SendCommand(std::span<const std::uint8_t> datagram, std::string_view targetMac);

    // Settings of the endpoint, between searches (see UDPManager).
    void SetInterfaceBinding(platform::UdpSocket::InterfaceBinding binding);
    void SetRecvBufferRequest(int bytes);
    int RecvBufferSize() const { return m_udp.RecvBufferSize(); }

private:
    // What one search works with, from Start to Collect.
    struct Window
    {
        explicit Window(const SearchRequest& searchRequest)
            : request(searchRequest), store(searchRequest.recordBound)
        {}
        const SearchRequest& request;
        // The window runs its time from the last request that went out: a
        // send may block (a directed search's datagrams wait in a full send
        // buffer while the system asks who holds each address), and that
        // time must not come out of the listening. Set by the sending thread.
        std::atomic<std::uint32_t> lastRequestMs{0};
        std::atomic<bool> requestsOut{false};
        ReplyStore store;
        // A search on every interface: the addresses it went out from.
        bool everywhere = false;
        std::vector<SearchedAddress> searched;
        // A search on one address: the arrival of every reply.
        ReplyArrival chosen;
        // Set when the window must end at once: the request could not go out.
        std::optional<SearchOutcome> refused;
        // The requests per address (the sending thread) and the datagrams per
        // interface (the receive thread, read after the join).
        std::vector<RequestCounts> requests;
        std::optional<ReceiveTally> tally;
        std::jthread receiver;
    };

    // Nullopt once the window runs and the request went out; else why not.
    std::optional<SearchOutcome> Start(Window& window);
    // The requests, by broadcast from every address of the side or, for a
    // directed search, by unicast to every target address, paced; the last
    // one's time starts the window.
    std::optional<SearchOutcome> SendRequests(Window& window, ReceiveSide& side);
    std::optional<SearchOutcome> SendBroadcast(Window& window, ReceiveSide& side);
    std::optional<SearchOutcome> SendDirected(Window& window, ReceiveSide& side);
    void Wait(Window& window);
    SearchResult Collect(Window& window);
    static SearchCounters CountersOf(Window& window);
    // The receive thread's body: reads and keeps until the window's time is
    // up or a stop is asked for.
    void RunWindow(Window& window, ReceiveSide& side, std::stop_token stop);
    static ReplyArrival ArrivalOf(const Window& window, const ReplyStore::Kept& kept,
                                  const DeviceInfo& device);

    UDPManager m_udp;
    // Held for a whole search, so that a second one finds it taken.
    std::mutex m_searchMutex;
    std::atomic<bool> m_stopping{false};
    // Guarded by the send step: after a search on every interface, the
    // address each device (by MAC) answered on; the MACs whose latest
    // search found them in conflict, with the number of that search. Both
    // by the MAC text rule, so a command named in other letters is the same.
    std::unordered_map<std::string, std::uint32_t, MacTextHash, MacTextEqual> m_answeredOn;
    std::unordered_map<std::string, std::uint64_t, MacTextHash, MacTextEqual> m_conflictedMacs;
    std::uint64_t m_searchNumber = 0;
};

// The single engine, built on first use and destroyed at exit after its
// receive thread has ended.
CSocketDiscover& Engine();

} // namespace ostrell
