/*
 * Fills numbered markers in a single left-to-right scan that copies everything else unchanged.
 */
#include "i18n/lang_args.h"

#include "i18n/lang.h"

namespace ostrell {

std::string FillArgs(std::string_view text, const std::vector<std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For "%2" this is 1, the second value. "%0" wraps to a huge unsigned number and fails the
        // range test below, so it stays literal, as does a final "%".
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

std::string LangTextWith(std::u16string_view key, const std::vector<std::string>& values)
{
    return FillArgs(LangTextUtf8(key), values);
}

} // namespace ostrell
