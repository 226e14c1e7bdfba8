// The record file: one JSON object per received datagram, written as it
// arrives, so tests can assert on the exact bytes a device was sent.
//
// The raw bytes include the login block, password too: the file is created
// readable by its owner only, never through a symbolic link, and a file that
// cannot be made private is an error.
#pragma once

#include "device_fleet.h"
#include "platform/private_file.h"
#include "udp_endpoint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ostrell::devsim {

class DatagramRecord
{
public:
    static std::optional<DatagramRecord> Create(const std::string& path, std::string& error);

    void Append(std::span<const std::uint8_t> datagram, const UdpAddress& from,
                const Verdict& verdict, std::int64_t elapsedMs);

private:
    explicit DatagramRecord(platform::PrivateFile file) : m_file(std::move(file)) {}

    platform::PrivateFile m_file;
};

// Lower-case hex of the bytes, two digits each, no separators.
std::string HexText(std::span<const std::uint8_t> bytes);

// The console line of one datagram; it never contains the password.
std::string DescribeDatagram(const UdpAddress& from, const Verdict& verdict);

} // namespace ostrell::devsim
