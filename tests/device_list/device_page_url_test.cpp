/*
 * Checks DevicePageUrl against a table of address and port texts. Each row holds the exact URL
 * expected, or nullopt where no URL may be built, and one parameterized test runs once per row, so
 * a new case is just another row.
 */
#include "device_list/device_page_url.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace ostrell {
namespace {

struct UrlCase
{
    const char* ip;
    const char* port;
    std::optional<std::string> url;
};

class DevicePageUrlTable : public ::testing::TestWithParam<UrlCase>
{};

TEST_P(DevicePageUrlTable, BuildsOnlyPlainHttpAddresses)
{
    const UrlCase& c = GetParam();
    EXPECT_EQ(DevicePageUrl(c.ip, c.port), c.url) << c.ip << " / " << c.port;
}

// Port 80 is left out of the URL, while 8080 is written. Ports 1 and 65535 are the accepted ends,
// 0 and 65536 fall just outside, and a leading zero is refused in a port as in an address.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePageUrlTable,
    ::testing::Values(
        UrlCase{"198.18.1.10", "80", "http://198.18.1.10"},
        UrlCase{"198.18.1.10", "8080", "http://198.18.1.10:8080"},
        UrlCase{"0.0.0.0", "65535", "http://0.0.0.0:65535"},
        UrlCase{"255.255.255.255", "1", "http://255.255.255.255:1"},
        UrlCase{"198.18.1.10", "0", std::nullopt}, UrlCase{"198.18.1.10", "65536", std::nullopt},
        UrlCase{"198.18.1.10", "080", std::nullopt}, UrlCase{"198.18.1.10", "", std::nullopt},
        UrlCase{"198.18.1.10", "80/evil", std::nullopt},
        UrlCase{"10.1", "80", std::nullopt}, // short forms are not shown addresses
        UrlCase{"1.2.3.256", "80", std::nullopt}, UrlCase{"01.2.3.4", "80", std::nullopt},
        UrlCase{"1.2.3.4.5", "80", std::nullopt}, UrlCase{"1.2.3.", "80", std::nullopt},
        UrlCase{"evil.example@1.2.3.4", "80", std::nullopt},
        UrlCase{"1.2.3.4 ", "80", std::nullopt}, UrlCase{"", "80", std::nullopt}));

} // namespace
} // namespace ostrell
