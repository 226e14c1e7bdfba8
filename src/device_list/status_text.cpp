/*
 * Chooses the status label's text from the search phase first and, once finished, from the count
 * found, putting numbers into the language texts as plain digits.
 */
#include "device_list/status_text.h"

#include "i18n/lang.h"

namespace ostrell {
namespace {

std::u16string Number(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Every "%1" of `text` replaced by `value`.
std::u16string WithNumber(std::u16string text, std::uint32_t value)
{
    const std::u16string number = Number(value);
    // The search goes on behind the inserted digits: with 12, "%1/%1" is replaced at 0, then
    // searched from 2, giving "12/12".
    for (std::size_t at = text.find(u"%1"); at != std::u16string::npos;
         at = text.find(u"%1", at + number.size())) {
        text.replace(at, 2, number);
    }
    return text;
}

} // namespace

std::u16string StatusText(const SearchStatus& status)
{
    switch (status.phase) {
    case SearchPhase::NotStarted:
        return {};
    case SearchPhase::Searching:
        return status.keptSoFar == 0
                   ? LangText(u"IDS_SEARCHING")
                   : WithNumber(LangText(u"IDS_SEARCHING_FOUND"), status.keptSoFar);
    case SearchPhase::Finished:
        break;
    }
    // Zero is tested before the bound, so a search without devices gets the no-device text
    // whatever filledBound says.
    if (status.found == 0) {
        return LangText(u"IDS_NOT_FOUND_DEVICE");
    }
    if (status.filledBound) {
        return WithNumber(LangText(u"IDS_FOUND_DEVICE_LIMIT"), status.found);
    }
    return Number(status.found) + u" " + LangText(u"IDS_FOUND_DEVICE");
}

} // namespace ostrell
