/*
 * Builds the URL only after both texts pass a strict character and range check, so the accepted
 * texts can be copied into it unchanged.
 */
#include "device_list/device_page_url.h"

#include <cstdint>

namespace ostrell {
namespace {

// A decimal number of 1 to `maxDigits` digits without a leading zero (a lone
// "0" allowed when `zeroAllowed`), no greater than `maxValue`.
bool IsPlainDecimal(std::string_view text, std::size_t maxDigits, std::uint32_t maxValue,
                    bool zeroAllowed)
{
    // The length limit also keeps the sum below from overflowing: five digits give at most 99999.
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    if (text[0] == '0') {
        return zeroAllowed && text.size() == 1;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value <= maxValue;
}

bool IsDottedQuad(std::string_view ip)
{
    int parts = 0;
    for (;;) {
        // Without a further dot, substr takes the whole remainder as the last part. "1.2.3."
        // leaves an empty last part, which is refused.
        const std::size_t dot = ip.find('.');
        if (!IsPlainDecimal(ip.substr(0, dot), 3, 255, true)) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts == 4;
        }
        ip.remove_prefix(dot + 1);
    }
}

} // namespace

std::optional<std::string> DevicePageUrl(std::string_view ip, std::string_view port)
{
    if (!IsDottedQuad(ip) || !IsPlainDecimal(port, 5, 65535, false)) {
        return std::nullopt;
    }
    std::string url = "http://";
    url += ip;
    // Comparing text is enough because a port with a leading zero, such as "080", has already been
    // refused.
    if (port != "80") {
        url += ':';
        url += port;
    }
    return url;
}

} // namespace ostrell
