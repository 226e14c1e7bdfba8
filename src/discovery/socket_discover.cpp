#include "discovery/socket_discover.h"

#include "discovery/byte_order.h"
#include "platform/clock.h"
#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrell {

namespace {

// The receive thread looks at the running flag at least this often, so that
// shutdown does not wait for a whole window.
constexpr std::uint32_t kWaitSliceMs = 100;

// Datagrams read with one system call at most.
constexpr std::size_t kReadBatch = 64;

// The most MAC conflicts remembered across searches: four searches' worth of
// distinct MACs in conflict.
constexpr std::size_t kConflictMemoryBound = 4 * std::size_t{kSearchRecordBound};

constexpr std::size_t kReplyMacOffset = kHeaderSize + DeviceInfo::kMacAddressOffset;

// The MAC text of a reply as strncmp over the MAC area sees it: up to its
// first NUL, or the whole area.
std::string_view MacText(const SearchReplyDatagram& reply)
{
    const auto* area = reinterpret_cast<const char*>(reply.data() + kReplyMacOffset);
    const char* end = std::find(area, area + DeviceInfo::kMacAreaSize, '\0');
    return {area, static_cast<std::size_t>(end - area)};
}

} // namespace

CSocketDiscover::CSocketDiscover() = default;

CSocketDiscover::~CSocketDiscover()
{
    // An open window ends at its next look at the flags; a search still in
    // progress (its caller's thread may outlive the window) then returns
    // before the store and the event go. Run() belongs to this class, so its
    // thread must end before our members do.
    m_stopping.store(true);
    const std::lock_guard searchDone(m_searchMutex);
    StopRecvThread();
}

bool CSocketDiscover::AcceptReply(const SearchReplyDatagram& reply,
                                  const platform::UdpSocket::Received& how)
{
    if (!IsSearchReply(reply)) {
        return false;
    }
    if (const auto kept = m_keptMacs.find(MacText(reply)); kept != m_keptMacs.end()) {
        // Every device answers each of the requests alike; any other answer
        // under its MAC is a second device, or a forgery, posing as it.
        KeptReply& first = *kept->second;
        if (how.arrivalIndex != first.arrivalIndex || reply != first.bytes) {
            first.conflict = true;
        }
        return false;
    }
    m_anyAccepted = true;
    if (m_store.size() < m_storeLimit) {
        // The new element stays where it is, so the index may point into it.
        KeptReply& kept =
            m_store.emplace_back(KeptReply{reply, how.arrivalIndex, how.arrivalAddress});
        m_keptMacs.emplace(MacText(kept.bytes), &kept);
    }
    return true;
}

void CSocketDiscover::Run()
{
    m_running.store(true);
    m_keptMacs.clear();
    m_store.clear();
    m_anyAccepted = false;
    const std::uint32_t start = platform::TickCountMs();
    // This thread only reads and keeps: a batch of datagrams per system call,
    // and per datagram a size check, the header words and one index look-up.
    // One byte more than a reply shows that a datagram was longer.
    std::vector<std::array<std::uint8_t, kSearchReplySize + 1>> room(kReadBatch);
    std::vector<platform::UdpSocket::ReceiveSlot> slots(kReadBatch);
    for (std::size_t i = 0; i < kReadBatch; ++i) {
        slots[i].buffer = room[i];
    }
    SearchReplyDatagram reply;
    while (m_running.load() && !m_stopping.load() && !m_abortWindow.load() &&
           !m_stop.stop_requested()) {
        const std::uint32_t elapsed = platform::TickCountMs() - start;
        if (elapsed > m_timeout) {
            break;
        }
        const std::uint32_t remaining = m_timeout - elapsed;
        const std::uint32_t wait = std::min(remaining, kWaitSliceMs);
        std::size_t count = 0;
        const DatagramWait result = WaitDatagrams(slots, count, wait);
        if (result == DatagramWait::Ended) {
            break;
        }
        if (result == DatagramWait::Dropped) {
            continue;
        }
        if (result == DatagramWait::TimedOut) {
            if (wait == remaining) {
                break;
            }
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Only exactly 736 bytes from the chosen interface can be a reply;
            // empty, oversized and other datagrams are dropped and never end
            // the window, since any host can send them.
            const platform::UdpSocket::Received& received = slots[i].received;
            if (received.size == kSearchReplySize && !received.otherInterface) {
                std::memcpy(reply.data(), room[i].data(), kSearchReplySize);
                AcceptReply(reply, received);
            }
        }
    }
    m_running.store(false);
    {
        const auto lock = SendStepLock();
        CloseRecvSocket();
    }
    m_completion.Set();
}

bool CSocketDiscover::Search(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                             std::uint32_t windowMs, std::stop_token stop)
{
    return SearchReporting(buffer, length, localAddress, windowMs, std::move(stop)).status ==
           SearchEnd::Found;
}

namespace {

SearchOutcome SocketFailure(platform::UdpSocket::ErrorKind kind, const std::string& text)
{
    switch (kind) {
    case platform::UdpSocket::ErrorKind::AddressInUse:
        return {SearchEnd::PortInUse, {}};
    case platform::UdpSocket::ErrorKind::NoInterface:
        return {SearchEnd::NoSuchAddress, {}};
    default:
        return {SearchEnd::SocketFailed, text};
    }
}

} // namespace

std::optional<SearchOutcome> CSocketDiscover::StartEverywhere()
{
    m_searched = AddressesToSearch();
    if (m_searched.empty()) {
        return SearchOutcome{SearchEnd::NoAddressUp, {}};
    }
    // Commands to a device that did not answer go out from the host's first
    // address, as before any search.
    SetLocalAddress("");
    std::memset(m_localAddressText, 0, sizeof m_localAddressText);
    std::vector<platform::AllInterfacesSocket::Member> members;
    for (const SearchedAddress& searched : m_searched) {
        members.push_back({searched.address, searched.index});
    }
    if (!OpenAllInterfaces(members)) {
        return SocketFailure(LastErrorKind(), LastErrorText());
    }
    if (!StartRecvThread()) {
        CloseRecvSocket();
        return SearchOutcome{SearchEnd::ThreadFailed, LastErrorText()};
    }
    const SearchRequestDatagram request = BuildSearchRequest();
    for (std::uint32_t i = 0; i < kSearchRequestRepeats; ++i) {
        // One interface refusing (a firewall rule on it) does not keep the
        // others from being searched.
        bool anySent = false;
        for (const platform::AllInterfacesSocket::Member& member : members) {
            anySent = SendDatagramFrom(member, request) || anySent;
        }
        if (!anySent) {
            return SearchOutcome{SearchEnd::RequestRefused, LastErrorText()};
        }
        platform::SleepMs(kSendPauseMs);
    }
    return std::nullopt;
}

SearchOutcome CSocketDiscover::SearchReporting(std::uint8_t* buffer, std::uint32_t* length,
                                               const char* localAddress, std::uint32_t windowMs,
                                               std::stop_token stop,
                                               std::vector<ReplyArrival>* arrivals)
{
    if (buffer == nullptr || length == nullptr) {
        return {SearchEnd::BadArgument, {}};
    }
    const std::unique_lock search(m_searchMutex, std::try_to_lock);
    if (!search.owns_lock() || m_running.load()) {
        return {SearchEnd::Busy, {}};
    }
    m_timeout = windowMs;
    m_stop = std::move(stop);
    m_completion.Reset();
    m_abortWindow.store(false);
    m_storeLimit = *length / kDeviceInfoSize;
    const bool everywhere = localAddress != nullptr && localAddress == kAllInterfaces;
    std::optional<SearchOutcome> refused;
    // The arrival of every reply of a search on one address.
    ReplyArrival chosenAddress;
    if (everywhere) {
        auto sendStep = SendStepLock();
        m_answeredOn.clear();
        refused = StartEverywhere();
        if (refused && refused->status != SearchEnd::RequestRefused) {
            return *refused;
        }
    } else {
        // The send step: the receive side starts first, so that no answer
        // to the request can come before the window is open.
        auto sendStep = SendStepLock();
        m_answeredOn.clear();
        m_searched.clear();
        SetLocalAddress(localAddress);
        const bool firstAddressAsked = localAddress == nullptr || localAddress[0] == '\0';
        if (firstAddressAsked && LocalAddress() == platform::kInvalidIpv4) {
            return {SearchEnd::NoAddressUp, {}};
        }
        chosenAddress.localAddress = LocalAddress();
        for (const platform::InterfaceAddress& entry : platform::ListIpv4Addresses()) {
            if (platform::ParseIpv4Text(entry.address) == chosenAddress.localAddress) {
                chosenAddress.prefixLength = entry.prefixLength;
                break;
            }
        }
        if (!OpenRecvSocket()) {
            return SocketFailure(LastErrorKind(), LastErrorText());
        }
        if (!StartRecvThread()) {
            CloseRecvSocket();
            return {SearchEnd::ThreadFailed, LastErrorText()};
        }
        const SearchRequestDatagram request = BuildSearchRequest();
        for (std::uint32_t i = 0; i < kSearchRequestRepeats; ++i) {
            if (!SendDatagram(request)) {
                refused = SearchOutcome{SearchEnd::RequestRefused, LastErrorText()};
                break;
            }
            platform::SleepMs(kSendPauseMs);
        }
    }
    if (refused) {
        // The window closes its socket under the send step lock, so it is
        // told to end only once that lock is free.
        m_abortWindow.store(true);
    }
    m_completion.Wait();
    // The window has ended; its thread is on its way out. Joining it here
    // leaves no thread of ours behind once a search has returned.
    StopRecvThread();
    if (refused) {
        m_keptMacs.clear();
        m_store.clear();
        return *refused;
    }
    if (!m_anyAccepted) {
        return {SearchEnd::NoDevice, {}};
    }
    std::uint32_t room = *length;
    std::uint32_t offset = 0;
    if (arrivals != nullptr) {
        arrivals->clear();
    }
    SearchOutcome found{SearchEnd::Found, {}};
    {
        const auto sendStep = SendStepLock();
        ++m_searchNumber;
        for (const KeptReply& kept : m_store) {
            const std::string mac(MacText(kept.bytes));
            if (kept.conflict) {
                m_conflictedMacs.insert_or_assign(mac, m_searchNumber);
                found.macConflicts.push_back(mac);
            } else {
                m_conflictedMacs.erase(mac);
            }
        }
        // A flood of forged conflicts under ever new MACs must not grow the
        // memory without end: past the bound only this search's stay.
        if (m_conflictedMacs.size() > kConflictMemoryBound) {
            std::erase_if(m_conflictedMacs,
                          [this](const auto& entry) { return entry.second != m_searchNumber; });
        }
        for (const KeptReply& kept : m_store) {
            if (room < kDeviceInfoSize) {
                break;
            }
            std::memcpy(buffer + offset, kept.bytes.data() + kHeaderSize, kDeviceInfoSize);
            ReplyArrival arrival = chosenAddress;
            if (everywhere) {
                const DeviceInfo device =
                    DeviceInfo::FromBytes(std::span<const std::uint8_t, kDeviceInfoSize>(
                        buffer + offset, kDeviceInfoSize));
                arrival = ChooseArrival(m_searched, kept.arrivalIndex, kept.arrivalAddress,
                                        device.IpAddress());
                m_answeredOn.emplace(std::string(MacText(kept.bytes)), arrival.localAddress);
            }
            if (arrivals != nullptr) {
                arrivals->push_back(arrival);
            }
            offset += kDeviceInfoSize;
            room -= kDeviceInfoSize;
        }
    }
    m_keptMacs.clear();
    m_store.clear();
    *length = offset;
    return found;
}

SendOutcome CSocketDiscover::SendCommand(std::span<const std::uint8_t> datagram,
                                         std::string_view targetMac)
{
    const auto sendStep = SendStepLock();
    // Which of the two answers is the device is unknown, and the command
    // would carry the password to whichever answered first.
    if (m_conflictedMacs.contains(std::string(targetMac))) {
        return {false, {}, true};
    }
    SetLocalAddress(m_localAddressText);
    // After a search on every interface a device is reached where it answered.
    if (const auto answered = m_answeredOn.find(std::string(targetMac));
        answered != m_answeredOn.end() && answered->second != 0) {
        m_localAddress = answered->second;
    }
    // While a window is open on this address its socket carries the command
    // (see OpenRecvSocket); otherwise a send socket of its own.
    const bool viaRecvSocket = m_recvSocket.IsOpen() && m_recvSocketAddress == m_localAddress;
    if (!viaRecvSocket && !OpenSendSocket()) {
        return {false, LastErrorText()};
    }
    const bool sent = SendDatagram(datagram);
    const std::string error = sent ? std::string() : LastErrorText();
    platform::SleepMs(kSendPauseMs);
    CloseSendSocket();
    return {sent, error};
}

CSocketDiscover& Engine()
{
    static CSocketDiscover engine;
    return engine;
}

} // namespace ostrell
