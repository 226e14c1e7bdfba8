#include "platform/code_page.h"
#include "platform/code_page_system.h"
#include "platform/gb18030.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <windows.h>

namespace ostrell::platform {

namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;
constexpr UINT kUnknownCodePage = 0;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

std::string Upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

UINT CodePageNamed(std::string_view charset)
{
    const std::string name = Upper(charset);
    if (name == "UTF-8" || name == "UTF8") {
        return CP_UTF8;
    }
    if (name == "GB18030") {
        return kGb18030;
    }
    if (name == "GBK" || name == "GB2312") {
        return kGbk;
    }
    if (name == "ISO-8859-1" || name == "LATIN1") {
        return 28591;
    }
    if (name.size() > 2 && name.starts_with("CP") &&
        std::all_of(name.begin() + 2, name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
        return static_cast<UINT>(std::stoul(name.substr(2)));
    }
    return kUnknownCodePage;
}

std::wstring Widen(std::string_view text, UINT codePage)
{
    if (text.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty()) {
        return {};
    }
    // UTF-8 and GB18030 hold every character and take neither a default
    // character nor the no-best-fit flag.
    const bool complete = codePage == CP_UTF8 || codePage == kGb18030;
    const DWORD flags = complete ? 0 : WC_NO_BEST_FIT_CHARS;
    // A string: for a double-byte code page the call reads a second byte.
    const char* fallback = complete ? nullptr : "?";
    const int size = WideCharToMultiByte(
        codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, fallback, nullptr);
    std::string result(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), result.data(),
                        size, fallback, nullptr);
    return result;
}

// Systems without GB18030's tables (Wine) convert it through GBK, which it
// extends (the same for every one- and two-byte character), and the formula
// of its four-byte forms above U+FFFF; only its four-byte forms below U+10000
// are beyond them.
bool HasGb18030Tables()
{
    return IsValidCodePage(kGb18030) != 0;
}

// A character above U+FFFF as its UTF-16 surrogate pair.
std::wstring SurrogatePair(char32_t c)
{
    const char32_t offset = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (offset >> 10)),
            static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
}

std::wstring WidenGb18030OnGbk(std::string_view text)
{
    std::wstring result;
    std::size_t run = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Gb18030SequenceLength(text, pos);
        const std::optional<char32_t> c =
            length == 4 ? Gb18030SupplementaryCharacter(text.substr(pos, 4)) : std::nullopt;
        if (!c) {
            pos += std::max<std::size_t>(length, 1);
            continue;
        }
        result += Widen(text.substr(run, pos - run), kGbk) + SurrogatePair(*c);
        pos += 4;
        run = pos;
    }
    return result + Widen(text.substr(run), kGbk);
}

std::string NarrowGb18030OnGbk(const std::wstring& text)
{
    std::string result;
    std::size_t run = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const wchar_t high = text[i];
        const wchar_t low = text[i + 1];
        if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
            continue;
        }
        result += Narrow(text.substr(run, i - run), kGbk);
        result += Gb18030SupplementaryBytes(0x10000 + ((char32_t(high) - 0xD800) << 10) +
                                            (char32_t(low) - 0xDC00));
        run = i + 2;
        ++i;
    }
    return result + Narrow(text.substr(run), kGbk);
}

std::string Decode(std::string_view text, UINT codePage)
{
    if (codePage == kGb18030 && !HasGb18030Tables()) {
        return SanitizeUtf8(Narrow(WidenGb18030OnGbk(text), CP_UTF8));
    }
    if (codePage == kUnknownCodePage || !IsValidCodePage(codePage)) {
        return SanitizeUtf8(text);
    }
    // Bytes the code page cannot decode come out as U+FFFD.
    return SanitizeUtf8(Narrow(Widen(text, codePage), CP_UTF8));
}

std::string Encode(std::string_view utf8, UINT codePage)
{
    const std::string valid = SanitizeUtf8(utf8);
    if (codePage == kGb18030 && !HasGb18030Tables()) {
        return NarrowGb18030OnGbk(Widen(valid, CP_UTF8));
    }
    if (codePage == kUnknownCodePage || !IsValidCodePage(codePage)) {
        return valid;
    }
    return Narrow(Widen(valid, CP_UTF8), codePage);
}

UINT LocalCodePage()
{
    return GetACP();
}

// One sequence, strictly: a sequence the code page has no character for
// comes back empty rather than as the code page's default character.
std::wstring WidenStrictly(std::string_view sequence, UINT codePage)
{
    wchar_t wide[4];
    const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, sequence.data(),
                                         static_cast<int>(sequence.size()), wide, 4);
    return std::wstring(wide, static_cast<std::size_t>(std::max(size, 0)));
}

} // namespace

std::string Gb18030ToUtf8(std::string_view bytes)
{
    // Named explicitly, never the ANSI code page. The sequences are cut here,
    // one by one, so that what the tables lack reads as U+FFFD as on Linux,
    // not as the code page's default character, and a broken sequence costs
    // only its first byte.
    const UINT codePage = HasGb18030Tables() ? kGb18030 : kGbk;
    std::string result;
    result.reserve(bytes.size() * 3 / 2);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Gb18030SequenceLength(bytes, pos);
        if (length == 1) {
            result.push_back(bytes[pos]);
            ++pos;
            continue;
        }
        std::wstring wide;
        if (length == 4 && codePage == kGbk) {
            // GBK has no four-byte forms: only those above U+FFFF read here.
            if (const std::optional<char32_t> c =
                    Gb18030SupplementaryCharacter(bytes.substr(pos, 4))) {
                wide = SurrogatePair(*c);
            }
        } else if (length != 0) {
            wide = WidenStrictly(bytes.substr(pos, length), codePage);
        }
        if (wide.empty()) {
            result += kReplacementUtf8;
            ++pos;
            continue;
        }
        result += Narrow(wide, CP_UTF8);
        pos += length;
    }
    return result;
}

std::string LocalCodePageName()
{
    const UINT codePage = LocalCodePage();
    return codePage == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(codePage);
}

std::string CharsetToUtf8(std::string_view text, const char* charset)
{
    return Decode(text, CodePageNamed(charset));
}

std::string Utf8ToCharset(std::string_view utf8, const char* charset)
{
    return Encode(utf8, CodePageNamed(charset));
}

std::string LocalToUtf8(std::string_view local)
{
    const UINT codePage = LocalCodePage();
    if (codePage == CP_UTF8) {
        // The same legacy fallback as on a UTF-8 Linux locale.
        return DeviceTextToUtf8(local);
    }
    return Decode(local, codePage);
}

std::string Utf8ToLocal(std::string_view utf8)
{
    return Encode(utf8, LocalCodePage());
}

} // namespace ostrell::platform
