// The interface kind of a Windows network adapter, from the IfType and the
// description GetAdaptersAddresses gives. VPN and virtual-machine adapters
// mostly present themselves as Ethernet, so their descriptions tell them
// apart. Plain code, so it builds and is tested on every system.
#pragma once

#include "host_check/interface_kind.h"

#include <string_view>

namespace ostrell::platform {

LinkKind ClassifyWindowsAdapter(unsigned long ifType, std::string_view description);

} // namespace ostrell::platform
