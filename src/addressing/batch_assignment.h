// What a batch run writes into each device record before its command goes
// out: either DHCP on, or the next address of the run with a common gateway.
#pragma once

#include "addressing/batch_plan.h"
#include "discovery/device_info.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrell {

// The pause after every command of a batch run, in the dialog and the
// command-line tool alike: devices need a moment between two changes.
inline constexpr std::uint32_t kBatchPauseMs = 1000;

class BatchAssignment
{
public:
    // Every device switches to DHCP; no address is touched.
    static BatchAssignment Dhcp() { return BatchAssignment(std::nullopt, {}); }
    // Device i gets plan.AddressAt(i), DHCP off, and `gateway` (8-bit text,
    // sent as typed, at most 15 bytes) as its default gateway.
    static BatchAssignment Addresses(BatchPlan plan, std::string gateway)
    {
        return BatchAssignment(plan, std::move(gateway));
    }

    // How many of `deviceCount` records, from the first, the run changes and
    // sends; the rest keep their records and get no command.
    std::size_t DevicesAffected(std::size_t deviceCount) const
    {
        return m_plan ? m_plan->DevicesAddressed(deviceCount) : deviceCount;
    }

    // Writes the assignment of device `index` into its record. Only the DHCP
    // byte and the first 16 bytes of the IP and gateway fields change.
    void ApplyTo(DeviceInfo& record, std::size_t index) const;

private:
    BatchAssignment(std::optional<BatchPlan> plan, std::string gateway)
        : m_plan(plan), m_gateway(std::move(gateway))
    {}

    std::optional<BatchPlan> m_plan;
    std::string m_gateway;
};

} // namespace ostrell
