/*
 * Runs IsValidAddress over the texts in array order and stops at the first failure, so later ones
 * go unreported.
 */
#include "addressing/address_check.h"

#include "addressing/address_rule.h"

namespace ostrell {

std::optional<std::size_t> FirstInvalidAddress(const AddressTexts& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!IsValidAddress(texts[i])) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace ostrell
