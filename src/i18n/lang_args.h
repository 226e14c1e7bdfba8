// A table text with its markers filled: the one way code puts values
// (numbers, names, device texts) into a text of the language tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// "%1" .. "%9" of `text` replaced by the values in order, in one pass, so a
// value (a device's MAC text) is never read as a marker.
std::string FillArgs(std::string_view text, const std::vector<std::string>& values);

// The same for UTF-16 texts, as the tables hold them.
std::u16string FillArgs(std::u16string_view text, const std::vector<std::u16string>& values);

// The current language's text for `key`, as UTF-8, with its markers filled.
std::string LangTextWith(std::u16string_view key, const std::vector<std::string>& values);

// The same in the language with the given index, whichever is current.
std::string LangTextWith(int index, std::u16string_view key,
                         const std::vector<std::string>& values);

} // namespace ostrell
