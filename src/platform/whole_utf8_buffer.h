// A stream buffer that hands its text on in whole UTF-8 characters: a
// character cut by a flush waits for its remaining bytes. For a receiver that
// converts each piece on its own, such as the Windows console.
#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace ostrell::platform {

class WholeUtf8Buffer : public std::streambuf
{
public:
    // Takes each piece; false when it could not be written.
    using Sink = std::function<bool(std::string_view utf8)>;

    explicit WholeUtf8Buffer(Sink sink);
    // Hands on what is left, a cut character included.
    ~WholeUtf8Buffer() override;
    WholeUtf8Buffer(const WholeUtf8Buffer&) = delete;
    WholeUtf8Buffer& operator=(const WholeUtf8Buffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Hands on the whole characters held (with `all`, everything held).
    bool Pass(bool all);

    Sink m_sink;
    std::string m_held;
};

// Where the whole characters of `text` end: its size, or the start of a
// character whose last bytes are still missing.
std::size_t WholeUtf8Length(std::string_view text);

} // namespace ostrell::platform
