/*
 * Gathers written text in m_held and hands it to the sink through Pass alone. The write functions
 * call Pass once kPassSize bytes are held, a flush calls it through sync, and the destructor calls
 * it for the rest. Outside the destructor WholeUtf8Length sets the cut, so a partial character
 * stays in front of the next write.
 */
#include "platform/whole_utf8_buffer.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>

namespace ostrell::platform {

namespace {

// Held text is handed on at this size even without a flush, so a long
// listing shows while it is written.
constexpr std::size_t kPassSize = 4096;
constexpr std::size_t kLongestCharacter = 4;

} // namespace

std::size_t WholeUtf8Length(std::string_view text)
{
    const std::size_t size = text.size();
    const std::size_t stop = size - std::min(size, kLongestCharacter);
    // With 61 E2 82 held, 82 is skipped and E2 at index 1 needs three bytes: 1 + 3 > 3, so the
    // result is 1.
    for (std::size_t i = size; i > stop; --i) {
        const auto byte = static_cast<std::uint8_t>(text[i - 1]);
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: its lead is further back
        }
        return i - 1 + Utf8SequenceLength(byte) > size ? i - 1 : size;
    }
    return size;
}

WholeUtf8Buffer::WholeUtf8Buffer(Sink sink) : m_sink(std::move(sink)) {}

WholeUtf8Buffer::~WholeUtf8Buffer()
{
    Pass(true);
}

WholeUtf8Buffer::int_type WholeUtf8Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    m_held.push_back(traits_type::to_char_type(c));
    if (m_held.size() >= kPassSize && !Pass(false)) {
        return traits_type::eof();
    }
    return c;
}

std::streamsize WholeUtf8Buffer::xsputn(const char* text, std::streamsize count)
{
    m_held.append(text, static_cast<std::size_t>(count));
    if (m_held.size() >= kPassSize && !Pass(false)) {
        return 0;
    }
    return count;
}

int WholeUtf8Buffer::sync()
{
    return Pass(false) ? 0 : -1;
}

bool WholeUtf8Buffer::Pass(bool all)
{
    const std::size_t length = all ? m_held.size() : WholeUtf8Length(m_held);
    if (length == 0) {
        return true;
    }
    const bool written = m_sink(std::string_view(m_held).substr(0, length));
    // Dropped even when the sink reports failure, so the same text is not handed on twice.
    m_held.erase(0, length);
    return written;
}

} // namespace ostrell::platform
