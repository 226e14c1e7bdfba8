// GetAdaptersAddresses' list of IPv4 adapters in one buffer, for the
// interface listings. Windows only.
#pragma once

#include <vector>

namespace ostrell::platform {

// The IP_ADAPTER_ADDRESSES chain starts at the buffer's first byte; empty
// when the list could not be read.
std::vector<unsigned char> ReadAdapterList();

} // namespace ostrell::platform
