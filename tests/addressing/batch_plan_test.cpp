/*
 * Checks how a begin address and an end text become a run of addresses for a list of devices. Each
 * table row builds a plan, asks how many devices it addresses, and collects the text for each
 * index below that count. A separate test covers the dotted form on its own.
 */
#include "addressing/address_rule.h"
#include "addressing/batch_plan.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

struct BatchCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string begin;
    std::string end;
    std::size_t devices;
    std::vector<std::string> expected; // the addresses handed out, in device order
};

class BatchPlanTable : public ::testing::TestWithParam<BatchCase>
{};

TEST_P(BatchPlanTable, HandsOutConsecutiveAddresses)
{
    const BatchCase& c = GetParam();
    // The begin must parse, as it is dereferenced unchecked. The end goes in as typed, because the
    // plan itself judges whether it sets a limit.
    const BatchPlan plan(*ParseInetAddr(c.begin), c.end);
    const std::size_t addressed = plan.DevicesAddressed(c.devices);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < addressed; ++i) {
        got.push_back(plan.AddressTextAt(i));
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchPlanTable,
    ::testing::Values(
        BatchCase{"LimitStopsAfterEnd",
                  "192.168.1.10",
                  "192.168.1.12",
                  5,
                  {"192.168.1.10", "192.168.1.11", "192.168.1.12"}},
        BatchCase{"EmptyEndIsUnlimited",
                  "192.168.1.10",
                  "",
                  5,
                  {"192.168.1.10", "192.168.1.11", "192.168.1.12", "192.168.1.13", "192.168.1.14"}},
        BatchCase{"EndEqualToBeginIsUnlimited",
                  "192.168.1.10",
                  "192.168.1.10",
                  3,
                  {"192.168.1.10", "192.168.1.11", "192.168.1.12"}},
        BatchCase{"EndBelowBeginIsUnlimited",
                  "192.168.1.10",
                  "192.168.1.2",
                  3,
                  {"192.168.1.10", "192.168.1.11", "192.168.1.12"}},
        BatchCase{"InvalidEndIsUnlimited",
                  "192.168.1.10",
                  "1.2.3.256",
                  2,
                  {"192.168.1.10", "192.168.1.11"}},
        BatchCase{"AllOnesEndIsInvalidSoUnlimited",
                  "192.168.1.10",
                  "255.255.255.255",
                  2,
                  {"192.168.1.10", "192.168.1.11"}},
        BatchCase{"EndBeyondTheRunChangesNothing",
                  "10.0.0.1",
                  "10.0.0.200",
                  3,
                  {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        BatchCase{"PassesThroughDot255AndDot0",
                  "192.168.1.254",
                  "",
                  3,
                  {"192.168.1.254", "192.168.1.255", "192.168.2.0"}},
        BatchCase{"WrapsPastAllOnes",
                  "255.255.255.254",
                  "",
                  3,
                  {"255.255.255.254", "255.255.255.255", "0.0.0.0"}},
        BatchCase{"ShortBeginIsSentNormalised", "10.1", "", 2, {"10.0.0.1", "10.0.0.2"}},
        BatchCase{"OctalAndHexBeginAreNormalised", "012.0x10.0.1", "", 1, {"10.16.0.1"}},
        BatchCase{"LimitFromShortEnd", "10.0.0.1", "10.2", 5, {"10.0.0.1", "10.0.0.2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DottedAddress, WritesFourDecimalPartsWithoutLeadingZeros)
{
    EXPECT_EQ(DottedAddress(0), "0.0.0.0");
    EXPECT_EQ(DottedAddress(0x0A000001), "10.0.0.1");
    EXPECT_EQ(DottedAddress(0xFFFFFFFF), "255.255.255.255");
    // 0xC0, 0xA8, 0x0A and 0x07 are 192, 168, 10 and 7; the last two would show a padding zero.
    EXPECT_EQ(DottedAddress(0xC0A80A07), "192.168.10.7");
}

} // namespace
} // namespace ostrell
