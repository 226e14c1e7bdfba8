#include "device_list/notice_text.h"

#include "i18n/lang.h"

#include <string_view>

namespace ostrell {
namespace {

// "%1" .. "%9" of `text` replaced by the values in order, in one pass, so a
// value (a device's MAC text) is never read as a marker.
std::string Filled(std::string_view text, const std::vector<std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t value =
            i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : values.size();
        if (text[i] == '%' && value < values.size()) {
            out += values[value];
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (const std::string& part : parts) {
        out += out.empty() ? part : separator + part;
    }
    return out;
}

} // namespace

std::string NoticeText(const NoticeState& state)
{
    std::vector<std::string> parts;
    if (state.filter) {
        parts.push_back(
            Filled(LangTextUtf8(u"IDS_FILTER_SHOWING"),
                   {std::to_string(state.filter->shown), std::to_string(state.filter->total)}));
    }
    if (state.changes > 0) {
        std::string changes =
            Filled(LangTextUtf8(u"IDS_CHANGES_CONFIRMED"),
                   {std::to_string(state.confirmed), std::to_string(state.changes)});
        if (!state.waiting.empty()) {
            changes += Filled(LangTextUtf8(u"IDS_CHANGES_WAITING"), {Joined(state.waiting, ", ")});
        }
        parts.push_back(std::move(changes));
    }
    return Joined(parts, "  |  ");
}

} // namespace ostrell
