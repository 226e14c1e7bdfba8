/*
 * Builds the notice line from up to two parts, the filter count and the progress of sent changes,
 * and joins those that apply. With neither, the result is empty.
 */
#include "device_list/notice_text.h"

#include "i18n/lang.h"
#include "i18n/lang_args.h"

#include <string_view>

namespace ostrell {
namespace {

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (const std::string& part : parts) {
        // The separator goes in only once there is output, so a single part stands without one.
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
            FillArgs(LangTextUtf8(u"IDS_FILTER_SHOWING"),
                     {std::to_string(state.filter->shown), std::to_string(state.filter->total)}));
    }
    if (state.changes > 0) {
        std::string changes =
            FillArgs(LangTextUtf8(u"IDS_CHANGES_CONFIRMED"),
                     {std::to_string(state.confirmed), std::to_string(state.changes)});
        // The waiting devices extend the same part, so no bar separates them from the counts.
        if (!state.waiting.empty()) {
            changes +=
                FillArgs(LangTextUtf8(u"IDS_CHANGES_WAITING"), {Joined(state.waiting, ", ")});
        }
        parts.push_back(std::move(changes));
    }
    return Joined(parts, "  |  ");
}

} // namespace ostrell
