// The address of a device's web page, built from texts the device reported
// about itself: only a plain dotted IPv4 address and a port number pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

// "http://<ip>" for port "80", "http://<ip>:<port>" otherwise; nullopt when
// `ip` is not four decimal parts of 0 to 255 or `port` is not 1 to 65535 in
// plain decimal, so nothing but such an address is ever handed to a browser.
std::optional<std::string> DevicePageUrl(std::string_view ip, std::string_view port);

} // namespace ostrell
