// A raw UDP endpoint on port 16258 inside one of the lab's device namespaces,
// driven from the test process: it sees what the engine sends and sends
// whatever a test needs back, malformed datagrams included. (The simulator
// answers like a device; the engine's edge cases need exact control over
// what arrives and in which order.)
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell::test {

struct PeerDatagram
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t sourceAddress = 0; // host byte order
    std::uint16_t sourcePort = 0;
    std::uint32_t destinationAddress = 0;          // the IP header's destination
    std::chrono::steady_clock::time_point arrival; // when the test read it
    // When the kernel received it (wall clock): for gaps between datagrams
    // that do not depend on when the reading thread got to run.
    std::chrono::nanoseconds kernelArrival{};
};

class LabPeer
{
public:
    // Opens 0.0.0.0:16258 (broadcast allowed) inside network namespace `ns`.
    explicit LabPeer(const std::string& ns);
    LabPeer(const LabPeer&) = delete;
    LabPeer& operator=(const LabPeer&) = delete;
    ~LabPeer();

    bool ok() const { return m_descriptor >= 0; }

    // The next datagram within `timeout`, or nullopt.
    std::optional<PeerDatagram> Receive(std::chrono::milliseconds timeout);
    // Every datagram that arrives within `window`.
    std::vector<PeerDatagram> ReceiveAll(std::chrono::milliseconds window);
    // Drops whatever is already queued.
    void Drain();

    bool SendTo(std::span<const std::uint8_t> bytes, const std::string& address,
                std::uint16_t port = 16258);
    bool Broadcast(std::span<const std::uint8_t> bytes) { return SendTo(bytes, "255.255.255.255"); }

private:
    int m_descriptor = -1;
};

// A peer in every device namespace of the lab: segment A's three and
// segment B's one, for a test that watches both segments.
class SegmentPeers
{
public:
    SegmentPeers();

    // Empty when every peer is open; else what is missing, for the test's
    // failure message.
    const std::string& fault() const { return m_fault; }
    bool ok() const { return m_fault.empty(); }

    LabPeer& a(std::size_t position) const { return *m_a.at(position); }
    LabPeer& b() const { return *m_b; }

private:
    std::vector<std::unique_ptr<LabPeer>> m_a;
    std::unique_ptr<LabPeer> m_b;
    std::string m_fault;
};

// Dotted text of a host-order address.
std::string AddressText(std::uint32_t address);

} // namespace ostrell::test
