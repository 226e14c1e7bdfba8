// The batch arithmetic: a begin address, an end field as typed and a device
// count in; how many devices are addressed and each one's address out. The
// properties are checked in 64-bit arithmetic, so an overflow in the plan
// shows as a difference.
#include "addressing/address_rule.h"
#include "addressing/batch_assignment.h"
#include "addressing/batch_plan.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace ostrell;

namespace {

// Addresses checked one by one per input, from the first and from the last
// addressed device; the count itself may be far larger.
constexpr std::size_t kCheckedAtEachEnd = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto begin = input.ConsumeIntegral<std::uint32_t>();
    const auto deviceCount = input.ConsumeIntegral<std::size_t>();
    // Either an end the user typed or one near the begin address.
    const std::string endText = input.ConsumeBool()
                                    ? input.ConsumeRandomLengthString(24)
                                    : DottedAddress(begin + input.ConsumeIntegral<std::uint16_t>());
    const std::string gateway = input.ConsumeRandomLengthString(24);

    const BatchPlan plan(begin, endText);
    const std::optional<std::uint32_t> end = ParseInetAddr(endText);
    const bool expectLimited = IsValidAddress(endText) && *end > begin;
    FUZZ_REQUIRE(plan.limited() == expectLimited);

    const std::size_t addressed = plan.DevicesAddressed(deviceCount);
    const std::uint64_t expected =
        expectLimited ? std::min<std::uint64_t>(deviceCount, std::uint64_t{*end} - begin + 1)
                      : deviceCount;
    FUZZ_REQUIRE(addressed == expected);

    const std::string typedGateway = gateway.substr(0, 15);
    const std::string storedGateway = typedGateway.substr(0, typedGateway.find('\0'));
    const BatchAssignment assignment = BatchAssignment::Addresses(plan, typedGateway);
    FUZZ_REQUIRE(assignment.DevicesAffected(deviceCount) == addressed);
    FUZZ_REQUIRE(BatchAssignment::Dhcp().DevicesAffected(deviceCount) == deviceCount);

    std::vector<std::size_t> indexes;
    for (std::size_t k = 0; k < std::min(addressed, kCheckedAtEachEnd); ++k) {
        indexes.push_back(k);
        indexes.push_back(addressed - 1 - k);
    }
    for (const std::size_t i : indexes) {
        const std::uint32_t address = plan.AddressAt(i);
        FUZZ_REQUIRE(address == static_cast<std::uint32_t>(std::uint64_t{begin} + i));
        if (expectLimited) {
            FUZZ_REQUIRE(address >= begin && address <= *end);
        }
        // Dotted decimal that the address rule reads back to the same value.
        const std::string text = plan.AddressTextAt(i);
        FUZZ_REQUIRE(text.size() >= 7 && text.size() <= 15);
        FUZZ_REQUIRE(ParseInetAddr(text) == address);

        DeviceInfo record;
        record.SetDhcpByte(1);
        assignment.ApplyTo(record, i);
        FUZZ_REQUIRE(!record.DhcpEnabled());
        FUZZ_REQUIRE(record.IpAddress() == text);
        FUZZ_REQUIRE(record.DefaultGateway() == storedGateway);
    }
    // The run stops at the first device past the end.
    if (expectLimited && addressed < deviceCount) {
        FUZZ_REQUIRE(std::uint64_t{begin} + addressed == std::uint64_t{*end} + 1);
    }
    return 0;
}
