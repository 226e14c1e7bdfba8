#include "device_list/status_text.h"

#include "i18n/lang.h"
#include "i18n/lang_args.h"

namespace ostrell {
namespace {

std::u16string Number(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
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
                   : FillArgs(LangText(u"IDS_SEARCHING_FOUND"), {Number(status.keptSoFar)});
    case SearchPhase::Finished:
        break;
    }
    if (status.found == 0) {
        return LangText(u"IDS_NOT_FOUND_DEVICE");
    }
    if (status.filledBound) {
        return FillArgs(LangText(u"IDS_FOUND_DEVICE_LIMIT"), {Number(status.found)});
    }
    return Number(status.found) + u" " + LangText(u"IDS_FOUND_DEVICE");
}

} // namespace ostrell
