/*
 * Looks for this process's own network namespace among the entries of /run/netns and answers false
 * when none is the same.
 */
#include "platform/network_namespace.h"

#include <filesystem>

namespace ostrell::platform {

bool InNamedNetworkNamespace()
{
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", failure)) {
        if (std::filesystem::equivalent(entry.path(), "/proc/self/ns/net", failure)) {
            return true;
        }
    }
    return false;
}

} // namespace ostrell::platform
