// The one rule for the user name and password a command carries, shared by
// the command-line tool and the configuration dialog: each goes into a
// 16-byte login field with its closing NUL, so it is refused rather than cut
// when it is longer than kMaxCredentialLength bytes (a cut password is a
// wrong one), and when it holds a NUL (the device would read it cut there).
// Text typed in a window is refused, too, when the device's code page cannot
// carry it, rather than sent with '?' in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

enum class LoginTextFault
{
    NotInCodePage, // a character has no form in the code page
    TooLong,       // more than kMaxCredentialLength bytes
    ContainsNul,
};

// Why `bytes` (as they would go on the wire) cannot be sent; nullopt when
// they can. An empty text passes: whether a field may be empty is the
// caller's rule.
std::optional<LoginTextFault> CheckLoginText(std::string_view bytes);

struct LoginText
{
    std::string bytes; // in the code page; empty when refused
    std::optional<LoginTextFault> fault;
};

// `utf8` as a login field would carry it in `charset`, named as the
// platform's code-page conversions name it ("UTF-8", "GB18030", "CP936",
// ...). A text that does not come back the same from the code page is
// refused, so a typed '?' passes and a character that would become one does
// not.
LoginText LoginTextFromUtf8(std::string_view utf8, const char* charset);

} // namespace ostrell
