// The address arithmetic of a batch run: device i gets begin + i in unsigned
// 32-bit arithmetic, optionally bounded by an end address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

// Normalised dotted decimal, most significant part first: 0x0A000001 -> "10.0.0.1".
std::string DottedAddress(std::uint32_t address);

class BatchPlan
{
public:
    // `begin` is the parsed begin address; `endText` is the end field as typed.
    // The end bounds the run only when it is a valid address above `begin`: an
    // empty, invalid, equal or lower end leaves the run unlimited.
    BatchPlan(std::uint32_t begin, std::string_view endText);

    bool limited() const { return m_end.has_value(); }

    // How many of `deviceCount` devices, taken in order, get an address; the
    // run stops at the first device whose address would pass the end.
    std::size_t DevicesAddressed(std::size_t deviceCount) const;

    // The address of device `index`: wraps through .255/.0 and past 255.255.255.255.
    std::uint32_t AddressAt(std::size_t index) const;
    std::string AddressTextAt(std::size_t index) const { return DottedAddress(AddressAt(index)); }

private:
    std::uint32_t m_begin;
    std::optional<std::uint32_t> m_end;
};

} // namespace ostrell
