#include "option_words.h"

#include <algorithm>

namespace ostrell::tool_options {

OptionWord ReadOptionWord(std::span<const std::string> words, std::size_t& next,
                          const OptionLookup& find)
{
    OptionWord word;
    const std::string_view written = words[next++];
    word.name = written;
    const bool canHoldValue = written.starts_with("--");
    const std::size_t equals = canHoldValue ? written.find('=') : std::string_view::npos;
    if (equals != std::string_view::npos) {
        word.name = written.substr(0, equals);
    }
    word.option = find(word.name);
    if (word.option == nullptr) {
        word.fault = WordFault::UnknownOption;
        return word;
    }
    const bool inlineValue = equals != std::string_view::npos;
    if (inlineValue) {
        word.value = std::string(written.substr(equals + 1));
    }
    switch (word.option->value) {
    case ValueKind::None:
        if (inlineValue) {
            word.fault = WordFault::TakesNoValue;
        }
        break;
    case ValueKind::Optional:
        if (!inlineValue && next < words.size() && !words[next].starts_with("-")) {
            word.value = words[next++];
        }
        break;
    case ValueKind::Required:
        if (!inlineValue) {
            if (next >= words.size()) {
                word.fault = WordFault::NeedsValue;
            } else {
                word.value = words[next++];
            }
        }
        break;
    }
    return word;
}

bool IsHelpWord(std::string_view word)
{
    return word == "--help" || word == "-h";
}

bool AsksForHelp(std::span<const std::string> words)
{
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return IsHelpWord(word); });
}

} // namespace ostrell::tool_options
