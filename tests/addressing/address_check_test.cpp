// The five-address check of a single-device apply: the first rejected text
// wins, in the order IP, mask, gateway, primary DNS, secondary DNS.
#include "addressing/address_check.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

TEST(FirstInvalidAddress, NamesTheFirstRejectedTextInCheckOrder)
{
    struct Case
    {
        AddressTexts texts;
        std::optional<std::size_t> invalid;
    };
    const Case cases[] = {
        {{"10.0.0.5", "255.0.255.0", "192.0.2.1", "0.0.0.0", "10.1.2"}, std::nullopt},
        {{"", "bad", "192.0.2.1", "8.8.8.8", "8.8.4.4"}, 0},
        {{"10.0.0.5", "255.255.255.255", "x", "8.8.8.8", "8.8.4.4"}, 1},
        {{"10.0.0.5", "255.255.255.0", "192.0.2.1", "8.8.8.8", ""}, 4},
        {{"10.0.0.5", "255.255.255.0", "192.0.2.1", "1.2.3.4.5", ""}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstInvalidAddress(c.texts), c.invalid) << testing::PrintToString(c.texts);
    }
}

} // namespace
} // namespace ostrell
