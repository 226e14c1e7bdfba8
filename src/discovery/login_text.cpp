#include "discovery/login_text.h"

#include "discovery/protocol.h"
#include "platform/code_page.h"
#include "platform/secure_wipe.h"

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
    // A password: every copy but the one handed back is wiped (a short
    // string moves by copy, so the moved-from one too).
    std::string bytes = platform::Utf8ToCharset(utf8, charset);
    const platform::WipeOnExit wipeBytes(bytes);
    std::string back = platform::CharsetToUtf8(bytes, charset);
    const bool sameBack = back == utf8;
    platform::SecureWipe(back);
    if (!sameBack) {
        return {{}, LoginTextFault::NotInCodePage};
    }
    if (const std::optional<LoginTextFault> fault = CheckLoginText(bytes)) {
        return {{}, fault};
    }
    return {std::move(bytes), std::nullopt};
}

} // namespace ostrell
