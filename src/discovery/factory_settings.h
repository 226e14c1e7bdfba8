// The network settings a device returns to on a factory reset: DHCP off and
// these addresses. The configuration dialog shows them after a reset, the
// window expects them in the device's next answer, and the simulator
// restores them.
#pragma once

namespace ostrell {

inline constexpr const char* kFactoryIp = "192.168.80.218";
inline constexpr const char* kFactoryMask = "255.255.255.0";
inline constexpr const char* kFactoryGateway = "192.168.80.1";
inline constexpr const char* kFactoryPrimaryDns = "192.168.80.1";
inline constexpr const char* kFactorySecondaryDns = "8.8.8.8";

} // namespace ostrell
