#include "discovery/login_text.h"

#include "discovery/protocol.h"
#include "platform/code_page.h"

namespace ostrell {

std::optional<LoginTextFault> CheckLoginText(std::string_view bytes)
{
    if (bytes.size() > kMaxCredentialLength) {
        return LoginTextFault::TooLong;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return LoginTextFault::ContainsNul;
    }
    return std::nullopt;
}

LoginText LoginTextFromUtf8(std::string_view utf8, const char* charset)
{
    std::string bytes = platform::Utf8ToCharset(utf8, charset);
    if (platform::CharsetToUtf8(bytes, charset) != utf8) {
        return {{}, LoginTextFault::NotInCodePage};
    }
    if (const std::optional<LoginTextFault> fault = CheckLoginText(bytes)) {
        return {{}, fault};
    }
    return {std::move(bytes), std::nullopt};
}

} // namespace ostrell
