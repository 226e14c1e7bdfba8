#include "host_check/receive_buffer_limit.h"

#include <fstream>

namespace ostrell::platform {

std::optional<long long> ReadRmemMax(const std::filesystem::path& procRoot)
{
    std::ifstream in(procRoot / "sys/net/core/rmem_max");
    long long value = 0;
    if (!(in >> value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

ReceiveBufferLimit SystemReceiveBufferLimit()
{
    return {"net.core.rmem_max", ReadRmemMax("/proc")};
}

} // namespace ostrell::platform
