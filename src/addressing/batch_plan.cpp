/*
 * Computes which address each device of a batch run gets and how many devices fit before the
 * optional end.
 */
#include "addressing/batch_plan.h"

#include "addressing/address_rule.h"

#include <algorithm>

namespace ostrell {

std::string DottedAddress(std::uint32_t address)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) {
            text += '.';
        }
        text += std::to_string((address >> shift) & 0xFFU);
    }
    return text;
}

BatchPlan::BatchPlan(std::uint32_t begin, std::string_view endText) : m_begin(begin)
{
    // IsValidAddress passes only texts that ParseInetAddr can parse, so the dereference below has
    // a value.
    if (IsValidAddress(endText)) {
        const std::uint32_t end = *ParseInetAddr(endText);
        if (end > begin) {
            m_end = end;
        }
    }
}

std::size_t BatchPlan::DevicesAddressed(std::size_t deviceCount) const
{
    if (!m_end) {
        return deviceCount;
    }
    // end > begin, so the run reaches end before begin + i could wrap around.
    const std::uint64_t inRange = std::uint64_t{*m_end} - m_begin + 1;
    return static_cast<std::size_t>(std::min<std::uint64_t>(deviceCount, inRange));
}

std::uint32_t BatchPlan::AddressAt(std::size_t index) const
{
    return m_begin + static_cast<std::uint32_t>(index);
}

} // namespace ostrell
