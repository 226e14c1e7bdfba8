#include "platform/network_namespace.h"

namespace ostrell::platform {

// Windows has no network namespaces: the lab, and with it every place where
// flooding or answering searches is allowed, is Linux-only.
bool InNamedNetworkNamespace()
{
    return false;
}

} // namespace ostrell::platform
