// The system setting that caps a socket's receive buffer, where there is one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrell::platform {

struct ReceiveBufferLimit
{
    std::string setting; // "net.core.rmem_max"; "" where the system has no such cap
    std::optional<long long> value;
};

ReceiveBufferLimit SystemReceiveBufferLimit();

// net.core.rmem_max as /proc under `procRoot` shows it (sys/net/core/rmem_max);
// nullopt when it cannot be read. Linux builds only.
std::optional<long long> ReadRmemMax(const std::filesystem::path& procRoot);

} // namespace ostrell::platform
