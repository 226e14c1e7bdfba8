#include "discovery/socket_discover.h"

#include "platform/clock.h"
#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <system_error>

namespace ostrell {

namespace {

// The receive thread looks at its flags at least this often, so that a stop
// or shutdown does not wait for a whole window.
constexpr std::uint32_t kWaitSliceMs = 100;

// Datagrams read with one system call at most.
constexpr std::size_t kReadBatch = 64;

// The most MAC conflicts remembered across searches: four searches' worth of
// distinct MACs in conflict.
constexpr std::size_t kConflictMemoryBound = 4 * std::size_t{kSearchRecordBound};

SearchOutcome SocketFailure(platform::UdpSocket::ErrorKind kind, const std::string& text)
{
    switch (kind) {
    case platform::UdpSocket::ErrorKind::AddressInUse:
        return {SearchEnd::PortInUse};
    case platform::UdpSocket::ErrorKind::NoInterface:
        return {SearchEnd::NoSuchAddress};
    default:
        return {SearchEnd::SocketFailed, text};
    }
}

int PrefixLengthOf(std::uint32_t address)
{
    for (const platform::InterfaceAddress& entry : platform::ListIpv4Addresses()) {
        if (platform::ParseIpv4Text(entry.address) == address) {
            return entry.prefixLength;
        }
    }
    return 0;
}

} // namespace

CSocketDiscover::~CSocketDiscover()
{
    // A search still in progress (its caller's thread may outlive the window)
    // returns before the endpoint and the maps go.
    m_stopping.store(true);
    const std::lock_guard searchDone(m_searchMutex);
}

SearchResult CSocketDiscover::Search(const SearchRequest& request)
{
    const std::unique_lock search(m_searchMutex, std::try_to_lock);
    if (!search.owns_lock()) {
        return {{SearchEnd::Busy}};
    }
    Window window(request);
    if (const std::optional<SearchOutcome> failed = Start(window); failed) {
        if (failed->status != SearchEnd::RequestRefused) {
            return {*failed};
        }
        window.refused = failed;
    }
    Wait(window);
    return Collect(window);
}

std::optional<SearchOutcome> CSocketDiscover::Start(Window& window)
{
    // The receive side opens first, so that no answer to the request can
    // come before the window is open.
    const auto sendStep = m_udp.SendStepLock();
    m_answeredOn.clear();
    const InterfaceChoice& where = window.request.where;
    window.everywhere = where.kind == InterfaceChoice::Kind::Every;
    if (window.everywhere) {
        window.searched = AddressesToSearch();
        if (window.searched.empty()) {
            return SearchOutcome{SearchEnd::NoAddressUp};
        }
        // Commands to a device that did not answer go out from the host's
        // first address, as before any search.
        m_udp.SetLocalAddress({});
        m_udp.ForgetLocalAddressText();
        std::vector<SideMember> members;
        for (const SearchedAddress& searched : window.searched) {
            members.push_back({searched.address, searched.index});
        }
        if (!m_udp.OpenAllInterfaces(members)) {
            return SocketFailure(m_udp.LastErrorKind(), m_udp.LastErrorText());
        }
    } else {
        const std::string_view text =
            where.kind == InterfaceChoice::Kind::Address ? std::string_view(where.address) : "";
        m_udp.SetLocalAddress(text);
        if (text.empty() && m_udp.LocalAddress() == platform::kInvalidIpv4) {
            return SearchOutcome{SearchEnd::NoAddressUp};
        }
        window.chosen = {m_udp.LocalAddress(), PrefixLengthOf(m_udp.LocalAddress())};
        if (!m_udp.OpenRecvSocket()) {
            return SocketFailure(m_udp.LastErrorKind(), m_udp.LastErrorText());
        }
    }
    ReceiveSide& side = *m_udp.RecvSide();
    std::vector<unsigned> searchedIndexes;
    for (const SideMember& member : side.Members()) {
        searchedIndexes.push_back(member.index);
        window.requests.push_back({member.address});
    }
    window.tally.emplace(searchedIndexes);
    try {
        window.receiver = std::jthread(
            [this, &window, &side](std::stop_token stop) { RunWindow(window, side, stop); });
    } catch (const std::system_error& failure) {
        m_udp.CloseRecvSocket();
        return SearchOutcome{SearchEnd::ThreadFailed, failure.code().message()};
    }
    return SendRequests(window, side);
}

std::optional<SearchOutcome> CSocketDiscover::SendRequests(Window& window, ReceiveSide& side)
{
    std::optional<SearchOutcome> refused =
        window.request.targets.empty() ? SendBroadcast(window, side) : SendDirected(window, side);
    window.requestsOut.store(true);
    return refused;
}

std::optional<SearchOutcome> CSocketDiscover::SendBroadcast(Window& window, ReceiveSide& side)
{
    // The request goes out from every address of the side in turn; one
    // refusing it (a firewall rule on its interface) does not keep the others
    // from being searched, all of them refusing ends the window at once: no
    // device can have been asked.
    const SearchRequestDatagram request = BuildSearchRequest();
    for (std::uint32_t i = 0; i < kSearchRequestRepeats; ++i) {
        bool anySent = false;
        const std::span<const SideMember> members = side.Members();
        for (std::size_t m = 0; m < members.size(); ++m) {
            if (side.SendFrom(members[m], request)) {
                anySent = true;
                ++window.requests[m].sent;
                window.lastRequestMs.store(platform::TickCountMs());
            } else {
                ++window.requests[m].refused;
                m_udp.NoteFailure(side.LastErrorKind(), side.LastErrorText());
            }
        }
        if (!anySent) {
            window.receiver.request_stop();
            return SearchOutcome{SearchEnd::RequestRefused, m_udp.LastErrorText()};
        }
        platform::SleepMs(kSendPauseMs);
    }
    return std::nullopt;
}

std::optional<SearchOutcome> CSocketDiscover::SendDirected(Window& window, ReceiveSide& side)
{
    const std::vector<TargetRange>& ranges = window.request.targets;
    window.requests.clear();
    for (const TargetRange& range : ranges) {
        RequestCounts& counts = window.requests.emplace_back();
        counts.target = range.Text();
    }
    const SearchRequestDatagram request = BuildSearchRequest();
    const std::vector<std::uint32_t> addresses = TargetAddresses(ranges);
    // The pace keeps a router's and the devices' queues from overflowing.
    constexpr auto kGap = std::chrono::microseconds(1'000'000 / kTargetRequestsPerSecond);
    const auto start = std::chrono::steady_clock::now();
    bool anySent = false;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (window.request.stop.stop_requested() || m_stopping.load()) {
            break;
        }
        std::this_thread::sleep_until(start + kGap * i);
        const auto range = std::ranges::find_if(
            ranges, [&](const TargetRange& r) { return r.Contains(addresses[i]); });
        RequestCounts& counts = window.requests[static_cast<std::size_t>(range - ranges.begin())];
        if (side.SendRouted(addresses[i], request)) {
            anySent = true;
            ++counts.sent;
            window.lastRequestMs.store(platform::TickCountMs());
        } else {
            ++counts.refused;
            counts.refusedReason = side.LastErrorText();
            m_udp.NoteFailure(side.LastErrorKind(), side.LastErrorText());
        }
    }
    if (!anySent && !addresses.empty()) {
        window.receiver.request_stop();
        return SearchOutcome{SearchEnd::RequestRefused, m_udp.LastErrorText()};
    }
    return std::nullopt;
}

void CSocketDiscover::Wait(Window& window)
{
    // No thread of ours is left behind once a search has returned.
    if (window.receiver.joinable()) {
        window.receiver.join();
    }
}

void CSocketDiscover::RunWindow(Window& window, ReceiveSide& side, std::stop_token stop)
{
    const std::uint32_t windowMs = window.request.windowMs;
    // This thread only reads and keeps: a batch of datagrams per system call,
    // and per datagram a size check, the header words and one index look-up.
    // One byte more than a reply shows that a datagram was longer.
    std::vector<std::array<std::uint8_t, kSearchReplySize + 1>> room(kReadBatch);
    std::vector<platform::UdpSocket::ReceiveSlot> slots(kReadBatch);
    for (std::size_t i = 0; i < kReadBatch; ++i) {
        slots[i].buffer = room[i];
    }
    SearchReplyDatagram reply;
    ReceiveTally& tally = *window.tally;
    while (!stop.stop_requested() && !window.request.stop.stop_requested() && !m_stopping.load()) {
        // While requests still go out the window has not begun to run.
        const bool counting = window.requestsOut.load();
        std::uint32_t remaining = windowMs;
        if (counting) {
            const std::uint32_t elapsed = platform::TickCountMs() - window.lastRequestMs.load();
            if (elapsed > windowMs) {
                return;
            }
            remaining = windowMs - elapsed;
        }
        const std::uint32_t wait = std::min(remaining, kWaitSliceMs);
        switch (side.WaitReadable(wait)) {
        case platform::UdpSocket::WaitResult::TimedOut:
            if (counting && wait == remaining) {
                return;
            }
            continue;
        case platform::UdpSocket::WaitResult::Failed:
            return;
        case platform::UdpSocket::WaitResult::Readable:
            break;
        }
        const std::optional<std::size_t> count = side.ReceiveMany(slots);
        if (!count) {
            // A signal, or a datagram the system dropped: no reason to end the window.
            if (side.LastErrorKind() == platform::UdpSocket::ErrorKind::Interrupted) {
                continue;
            }
            return;
        }
        for (std::size_t i = 0; i < *count; ++i) {
            // Only exactly 736 bytes from a searched interface can be a reply;
            // empty, oversized and other datagrams are dropped and never end
            // the window, since any host can send them.
            const platform::UdpSocket::Received& received = slots[i].received;
            // The system hands the side its own broadcast requests too: not
            // something the network sent, so not counted.
            if (received.size == kSearchRequestSize && side.MemberFor(received.sender) != nullptr) {
                continue;
            }
            if (received.otherInterface) {
                tally.Drop(received.arrivalIndex, DropReason::OtherInterface);
                continue;
            }
            if (received.size != kSearchReplySize) {
                tally.Drop(received.arrivalIndex, DropReason::WrongSize);
                continue;
            }
            std::memcpy(reply.data(), room[i].data(), kSearchReplySize);
            const ReplyStore::Taken taken = window.store.Take(reply, received);
            const ReplyStore::Kept* kept = taken.kept;
            if (kept == nullptr) {
                tally.Drop(received.arrivalIndex, *taken.dropped);
                continue;
            }
            tally.Keep(received.arrivalIndex);
            if (window.request.onKept) {
                const DeviceInfo device = DeviceInfo::FromBytes(
                    std::span(kept->bytes).subspan<kHeaderSize, kDeviceInfoSize>());
                window.request.onKept(device, ArrivalOf(window, *kept, device));
            }
        }
    }
}

ReplyArrival CSocketDiscover::ArrivalOf(const Window& window, const ReplyStore::Kept& kept,
                                        const DeviceInfo& device)
{
    if (!window.everywhere) {
        return window.chosen;
    }
    return ChooseArrival(window.searched, kept.arrivalIndex, kept.arrivalAddress,
                         device.IpAddress());
}

SearchResult CSocketDiscover::Collect(Window& window)
{
    const auto sendStep = m_udp.SendStepLock();
    m_udp.CloseRecvSocket();
    if (window.refused) {
        return {*window.refused, {}, CountersOf(window)};
    }
    if (!window.store.AnyAccepted()) {
        return {{SearchEnd::NoDevice}, {}, CountersOf(window)};
    }
    SearchResult result{{SearchEnd::Found}, {}, CountersOf(window)};
    result.devices.reserve(window.store.Replies().size());
    ++m_searchNumber;
    for (const ReplyStore::Kept& kept : window.store.Replies()) {
        FoundDevice& found = result.devices.emplace_back();
        found.device =
            DeviceInfo::FromBytes(std::span(kept.bytes).subspan<kHeaderSize, kDeviceInfoSize>());
        found.arrival = ArrivalOf(window, kept, found.device);
        found.macConflict = kept.conflict;
        for (const TargetRange& range : window.request.targets) {
            if (range.Contains(kept.sender)) {
                found.reachedThrough = range.Text();
                break;
            }
        }
        std::string mac(ReplyStore::MacText(kept.bytes));
        if (kept.conflict) {
            m_conflictedMacs.insert_or_assign(mac, m_searchNumber);
        } else {
            m_conflictedMacs.erase(mac);
        }
        if (window.everywhere) {
            m_answeredOn.emplace(std::move(mac), found.arrival.localAddress);
        }
    }
    // A flood of forged conflicts under ever new MACs must not grow the
    // memory without end: past the bound only this search's stay.
    if (m_conflictedMacs.size() > kConflictMemoryBound) {
        std::erase_if(m_conflictedMacs,
                      [this](const auto& entry) { return entry.second != m_searchNumber; });
    }
    return result;
}

SearchCounters CSocketDiscover::CountersOf(Window& window)
{
    SearchCounters counters{std::move(window.requests), {}};
    if (window.tally) {
        counters.interfaces = window.tally->Take();
    }
    // Named once the window is over: the receive loop only counts.
    for (ReceiveCounts& counts : counters.interfaces) {
        counts.name = platform::InterfaceNameForIndex(counts.index);
    }
    return counters;
}

SendOutcome CSocketDiscover::SendCommand(std::span<const std::uint8_t> datagram,
                                         std::string_view targetMac)
{
    const auto sendStep = m_udp.SendStepLock();
    // Which of two answers is the device is unknown, and the command would
    // carry the password to whichever answered first.
    if (m_conflictedMacs.contains(std::string(targetMac))) {
        return {SendEnd::MacConflict};
    }
    m_udp.SetLocalAddress(m_udp.LocalAddressText());
    std::uint32_t source = m_udp.LocalAddress();
    // After a search on every interface a device is reached where it answered.
    if (const auto answered = m_answeredOn.find(std::string(targetMac));
        answered != m_answeredOn.end() && answered->second != 0) {
        source = answered->second;
    }
    switch (m_udp.SendStep(source, datagram)) {
    case UDPManager::SendResult::Sent:
        return {SendEnd::Sent};
    case UDPManager::SendResult::SocketFailed:
        return {SendEnd::SocketFailed, m_udp.LastErrorText()};
    case UDPManager::SendResult::Refused:
        break;
    }
    return {SendEnd::Refused, m_udp.LastErrorText()};
}

void CSocketDiscover::SetInterfaceBinding(platform::UdpSocket::InterfaceBinding binding)
{
    const auto sendStep = m_udp.SendStepLock();
    m_udp.SetInterfaceBinding(binding);
}

void CSocketDiscover::SetRecvBufferRequest(int bytes)
{
    const auto sendStep = m_udp.SendStepLock();
    m_udp.SetRecvBufferRequest(bytes);
}

CSocketDiscover& Engine()
{
    static CSocketDiscover engine;
    return engine;
}

} // namespace ostrell
