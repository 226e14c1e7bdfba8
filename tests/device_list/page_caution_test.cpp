// When a device's web page is asked about before it opens: addresses that
// name this computer, many hosts, or a network off the interface's subnet.
#include "device_list/page_caution.h"

#include <gtest/gtest.h>
#include <optional>

namespace ostrell {
namespace {

// 198.18.1.1/24, the address the device answered on.
constexpr ReplyArrival kOnSlash24{0xC6120101u, 24};

struct CautionCase
{
    const char* ip;
    ReplyArrival arrival;
    bool offSubnetMark;
    std::optional<PageCaution> caution;
};

class PageCautionTable : public ::testing::TestWithParam<CautionCase>
{};

TEST_P(PageCautionTable, AsksOnlyForOddAddresses)
{
    const CautionCase& c = GetParam();
    DeviceMarks marks = {{MarkKind::AddressConflict, {"02:00:00:00:00:01"}}};
    if (c.offSubnetMark) {
        SetMark(marks, {MarkKind::WrongSubnet, {"198.18.1.1", "24"}});
    }
    EXPECT_EQ(DevicePageCaution(c.ip, c.arrival, marks), c.caution) << c.ip;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCautionTable,
    ::testing::Values(CautionCase{"198.18.1.20", kOnSlash24, false, std::nullopt},
                      CautionCase{"198.18.1.20", {}, false, std::nullopt},
                      CautionCase{"0.0.0.0", kOnSlash24, false, PageCaution::Unspecified},
                      CautionCase{"127.0.0.1", kOnSlash24, false, PageCaution::Loopback},
                      CautionCase{"127.255.0.9", {}, false, PageCaution::Loopback},
                      CautionCase{"255.255.255.255", {}, false, PageCaution::Broadcast},
                      // The broadcast of the network it answered on, known from the arrival.
                      CautionCase{"198.18.1.255", kOnSlash24, false, PageCaution::Broadcast},
                      CautionCase{"198.18.1.255", {}, false, std::nullopt},
                      // In a /22 it is an ordinary host address.
                      CautionCase{"198.18.1.255", {0xC6120101u, 22}, false, std::nullopt},
                      CautionCase{"198.18.1.255", {0xC6120101u, 22}, true, PageCaution::OffSubnet},
                      CautionCase{"198.18.1.127", {0xC6120101u, 25}, false, PageCaution::Broadcast},
                      // A /31 or /32 has no broadcast address.
                      CautionCase{"198.18.1.1", {0xC6120100u, 31}, false, std::nullopt},
                      CautionCase{"198.18.1.1", {0xC6120101u, 32}, false, std::nullopt},
                      CautionCase{"224.0.0.251", kOnSlash24, false, PageCaution::Multicast},
                      CautionCase{"239.255.255.250", kOnSlash24, false, PageCaution::Multicast},
                      CautionCase{"223.255.255.255", {}, false, std::nullopt},
                      CautionCase{"240.0.0.1", {}, false, std::nullopt},
                      CautionCase{"10.9.8.7", kOnSlash24, true, PageCaution::OffSubnet},
                      // The address's own kind is named before the mark.
                      CautionCase{"127.0.0.1", kOnSlash24, true, PageCaution::Loopback},
                      // No address, no page: nothing to ask about.
                      CautionCase{"1.2.3.4/x", kOnSlash24, true, std::nullopt},
                      CautionCase{"", kOnSlash24, false, std::nullopt}));

} // namespace
} // namespace ostrell
