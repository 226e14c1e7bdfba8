#include "i18n/lang_args.h"

#include "i18n/lang.h"
#include "i18n/utf16.h"

namespace ostrell {
namespace {

// One pass over the text, so a value is never read as a marker.
template <typename Char>
std::basic_string<Char> Filled(std::basic_string_view<Char> text,
                               const std::vector<std::basic_string<Char>>& values)
{
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Char('%') && i + 1 < text.size() && text[i + 1] >= Char('1') &&
            text[i + 1] <= Char('9')) {
            const auto value = static_cast<std::size_t>(text[i + 1] - Char('1'));
            if (value < values.size()) {
                out += values[value];
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string FillArgs(std::string_view text, const std::vector<std::string>& values)
{
    return Filled(text, values);
}

std::u16string FillArgs(std::u16string_view text, const std::vector<std::u16string>& values)
{
    return Filled(text, values);
}

std::string LangTextWith(std::u16string_view key, const std::vector<std::string>& values)
{
    return FillArgs(LangTextUtf8(key), values);
}

std::string LangTextWith(int index, std::u16string_view key, const std::vector<std::string>& values)
{
    return FillArgs(Utf16ToUtf8(LangTextIn(index, key)), values);
}

} // namespace ostrell
