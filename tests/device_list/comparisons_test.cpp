/*
 * These tests fix how two cells of the device list are ordered. Each comparison gets both cell
 * texts, both row entries and a direction, and returns a number whose sign gives the order.
 * Addresses compare by value, numbers by their digits and other text without regard to letter
 * case. A row in the New state, a missing entry or a zero direction makes the rows level, which
 * leaves them unordered against each other. The last test ties each column to one of the three
 * comparisons.
 */
#include "device_list/comparisons.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

struct CompareCase
{
    RowComparison compare;
    const char* first;
    const char* second;
    int ascendingSign; // sign of the result for ascending order
};

class Comparisons : public ::testing::TestWithParam<CompareCase>
{};

TEST_P(Comparisons, OrderBothWays)
{
    const CompareCase& c = GetParam();
    // Neither state is New, so the texts decide the result. Current against Stale must not affect
    // it.
    const DeviceListEntry current{RowState::Current, {}, {}, {}};
    const DeviceListEntry stale{RowState::Stale, {}, {}, {}};
    EXPECT_EQ(Sign(c.compare(c.first, &current, c.second, &stale, kSortAscending)), c.ascendingSign)
        << c.first << " vs " << c.second;
    // Turning the direction round flips the sign, while a level pair stays level because -0 is 0.
    EXPECT_EQ(Sign(c.compare(c.first, &current, c.second, &stale, kSortDescending)),
              -c.ascendingSign)
        << c.first << " vs " << c.second;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Comparisons,
    ::testing::Values(
        CompareCase{&CompareAddress, "10.0.0.2", "10.0.0.10", -1},
        CompareCase{&CompareAddress, "192.168.1.1", "10.0.0.1", 1},
        CompareCase{&CompareAddress, "10.0.0.1", "10.1", 0},    // same value, different text
        CompareCase{&CompareAddress, "", "255.255.255.254", 1}, // rejected counts as all ones
        CompareCase{&CompareAddress, "nonsense", "255.255.255.255", 0},
        CompareCase{&CompareAddress, "0x0a.0.0.1", "9.255.255.255", 1},
        CompareCase{&CompareNumber, "12", "9", 1}, CompareCase{&CompareNumber, "2", "10", -1},
        CompareCase{&CompareNumber, "V2.03", "V12.00", -1}, // digits only: 203 vs 1200
        CompareCase{&CompareNumber, "abc", "5", 0},         // no digit: level
        CompareCase{&CompareNumber, "7x", "x7", 0},         // same digits: level
        CompareCase{&CompareNumber, "99999999999", "1", 1}, // too large stays largest
        CompareCase{&CompareText, "Camera", "camera", 0},
        CompareCase{&CompareText, "alpha", "Beta", -1}, CompareCase{&CompareText, "ab", "a", 1},
        CompareCase{&CompareText, "a_b", "aB", -1}, // compared after lower-casing: '_' < 'b'
        CompareCase{&CompareText, "\xE6\x91\x84", "z", 1}));

TEST(ComparisonRules, NewRowsMissingEntriesAndZeroDirectionAreLevel)
{
    const DeviceListEntry current{RowState::Current, {}, {}, {}};
    const DeviceListEntry fresh{RowState::New, {}, {}, {}};
    for (const RowComparison compare : {&CompareAddress, &CompareNumber, &CompareText}) {
        EXPECT_EQ(compare("1.1.1.1", &fresh, "2.2.2.2", &current, kSortAscending), 0);
        EXPECT_EQ(compare("1.1.1.1", &current, "2.2.2.2", &fresh, kSortDescending), 0);
        EXPECT_EQ(compare("1.1.1.1", nullptr, "2.2.2.2", &current, kSortAscending), 0);
        EXPECT_EQ(compare("1.1.1.1", &current, "2.2.2.2", nullptr, kSortAscending), 0);
        EXPECT_EQ(compare("1.1.1.1", &current, "2.2.2.2", &current, 0), 0);
    }
}

TEST(ComparisonRules, ColumnsChooseTheirComparison)
{
    EXPECT_EQ(ComparisonFor(Column::Number), &CompareNumber);
    // The loop relies on the address columns being neighbours, from the IP address to the
    // secondary DNS.
    for (int column = ColumnIndex(Column::IpAddress); column <= ColumnIndex(Column::SecondaryDns);
         ++column) {
        EXPECT_EQ(ComparisonFor(*ColumnAt(column)), &CompareAddress);
    }
    // Together with Number and the five address columns, these ten account for all sixteen
    // columns.
    for (const Column column :
         {Column::DeviceName, Column::DeviceModel, Column::SerialNumber, Column::FirmwareVersion,
          Column::Dhcp, Column::MacAddress, Column::WebPort, Column::DataPort, Column::ReleaseDate,
          Column::ActivatedState}) {
        EXPECT_EQ(ComparisonFor(column), &CompareText);
    }
}

} // namespace
} // namespace ostrell
