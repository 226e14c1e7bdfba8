// The check that guards a single-device apply: all five address texts of a
// record must pass the address rule, whatever the DHCP state.
#pragma once

#include "addressing/address_texts.h"

#include <cstddef>
#include <optional>

namespace ostrell {

// Index (in AddressTexts order: IP, mask, gateway, primary DNS, secondary
// DNS) of the first text that the address rule rejects; nullopt when all pass.
std::optional<std::size_t> FirstInvalidAddress(const AddressTexts& texts);

} // namespace ostrell
