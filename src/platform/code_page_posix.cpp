/*
 * Converts text between UTF-8 and other character sets with iconv. The conversion functions pick a
 * charset and pass it to DecodeToUtf8 or EncodeFromUtf8, which open a converter for the call and
 * run it through Convert, or fall back to sanitized UTF-8 when none can be opened. When the local
 * charset is UTF-8, LocalToUtf8 goes through DeviceTextToUtf8 instead and Utf8ToLocal only
 * sanitizes.
 */
#include "platform/code_page.h"
#include "platform/code_page_system.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>

namespace ostrell::platform {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr char kDefaultChar = '?';
constexpr const char* kLegacyFallback = "GB18030";

struct IconvCloser
{
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const char* to, const char* from)
{
    const iconv_t handle = iconv_open(to, from);
    // iconv_open reports failure as -1, not null. Mapping it to an empty handle lets callers test
    // it and keeps IconvCloser from closing an invalid descriptor.
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return IconvHandle(handle);
}

// Converts `input` with iconv. Where a sequence cannot be converted,
// `replacement` is written and `skip(pos)` input bytes are passed over.
template <typename Skip>
std::string Convert(iconv_t handle, std::string_view input, std::string_view replacement, Skip skip)
{
    std::string output;
    char buffer[256];
    std::size_t pos = 0;
    while (pos < input.size()) {
        char* in = const_cast<char*>(input.data() + pos);
        std::size_t inLeft = input.size() - pos;
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
        // Saved at once, because the append below may allocate and change errno.
        const int error = errno;
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        pos = input.size() - inLeft;
        if (result != static_cast<std::size_t>(-1)) {
            continue;
        }
        // The buffer was full, not the input bad: 300 ASCII bytes give 256 in one pass, and the
        // next goes on from pos 256 with the other 44.
        if (error == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut short at the end).
        output += replacement;
        // The skip must be at least 1, or the loop would stay on the same sequence; the clamp
        // keeps pos within the input.
        pos += std::min(skip(pos), input.size() - pos);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(handle, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return output;
}

std::string DecodeToUtf8(std::string_view text, const char* charset)
{
    const IconvHandle handle = OpenIconv("UTF-8", charset);
    if (!handle) {
        return SanitizeUtf8(text);
    }
    return Convert(static_cast<iconv_t>(handle.get()), text, kReplacementUtf8,
                   [](std::size_t) { return std::size_t{1}; });
}

std::string EncodeFromUtf8(std::string_view utf8, const char* charset)
{
    // Convert works on this cleaned copy, so pos in the skip below is an index into it, not into
    // the caller's text.
    const std::string valid = SanitizeUtf8(utf8);
    const IconvHandle handle = OpenIconv(charset, "UTF-8");
    if (!handle) {
        return valid;
    }
    return Convert(static_cast<iconv_t>(handle.get()), valid, std::string_view(&kDefaultChar, 1),
                   [&valid](std::size_t pos) {
                       // Passes over the whole character, so a three-byte one that the charset
                       // lacks gives one '?' rather than three.
                       return Utf8SequenceLength(static_cast<unsigned char>(valid[pos]));
                   });
}

bool IsUtf8Name(std::string_view name)
{
    return name == "UTF-8" || name == "utf8" || name == "UTF8" || name == "utf-8";
}

std::string ReadLocaleCharset()
{
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return "UTF-8";
    }
    // Copied before freelocale, after which the returned pointer may no longer be valid.
    std::string name = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    // The C locale's ASCII would turn every non-ASCII byte into U+FFFD.
    if (name.empty() || IsUtf8Name(name) || name == "ANSI_X3.4-1968" || name == "ASCII") {
        return "UTF-8";
    }
    return name;
}

} // namespace

std::string LocalCodePageName()
{
    // Read on the first call and kept, so later changes to the environment have no effect.
    static const std::string name = ReadLocaleCharset();
    return name;
}

std::string CharsetToUtf8(std::string_view text, const char* charset)
{
    return DecodeToUtf8(text, charset);
}

std::string Utf8ToCharset(std::string_view utf8, const char* charset)
{
    return EncodeFromUtf8(utf8, charset);
}

std::string Gb18030ToUtf8(std::string_view bytes)
{
    return DecodeToUtf8(bytes, kLegacyFallback);
}

std::string LocalToUtf8(std::string_view local)
{
    // The name is returned by value; the const reference keeps that temporary alive until the
    // function ends.
    const std::string& charset = LocalCodePageName();
    if (charset == "UTF-8") {
        return DeviceTextToUtf8(local);
    }
    return DecodeToUtf8(local, charset.c_str());
}

std::string Utf8ToLocal(std::string_view utf8)
{
    const std::string& charset = LocalCodePageName();
    if (charset == "UTF-8") {
        return SanitizeUtf8(utf8);
    }
    return EncodeFromUtf8(utf8, charset.c_str());
}

} // namespace ostrell::platform
