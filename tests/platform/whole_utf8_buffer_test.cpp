/*
 * Checks that text written through a stream buffer reaches its receiver in pieces that do not end
 * inside a UTF-8 character, except for a fragment still waiting when the buffer is destroyed.
 * Pieces plays the receiver: its sink records what arrives, and the answer it returns decides
 * whether the stream stays good. Each stream test builds the buffer on that sink and an ostream on
 * the buffer, so Pieces is declared first and outlives both.
 */
#include "platform/utf8.h"
#include "platform/whole_utf8_buffer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

struct Pieces
{
    std::vector<std::string> received;
    bool accept = true;

    WholeUtf8Buffer::Sink Sink()
    {
        // The sink holds a pointer to this object, so the object must stay in place while a buffer
        // can still call it, which includes the buffer's destructor.
        return [this](std::string_view utf8) {
            received.emplace_back(utf8);
            return accept;
        };
    }
};

struct CutCase
{
    const char* name;
    std::string text;
    std::size_t whole;
};

TEST(WholeUtf8BufferTest, WholeLengthStopsBeforeACutCharacter)
{
    const std::vector<CutCase> cases = {
        {"empty", "", 0},
        {"ascii", "ab", 2},
        {"complete ideograph", "a\xE9\x97\xA8", 4},
        {"one byte of three", "a\xE9", 1},
        {"two bytes of three", "a\xE9\x97", 1},
        {"three bytes of four", "\xF0\x9F\x98", 0},
        {"complete four-byte", "\xF0\x9F\x98\x80", 4},
        // Not UTF-8 at all: nothing to wait for, the receiver replaces it.
        {"stray continuation", "a\x80", 2},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(WholeUtf8Length(c.text), c.whole) << c.name;
    }
}

TEST(WholeUtf8BufferTest, FlushesHandOnWholeCharactersOnly)
{
    Pieces pieces;
    {
        // Six flushes give two pieces: the sink gets nothing for E9 or E9 97, then the whole
        // character once A8 arrives.
        WholeUtf8Buffer buffer(pieces.Sink());
        std::ostream stream(&buffer);
        // "门禁" written byte by byte with a flush after each byte.
        for (const char byte : std::string("\xE9\x97\xA8\xE7\xA6\x81")) {
            stream << byte << std::flush;
        }
        stream << "AB" << std::flush;
    }
    ASSERT_EQ(pieces.received, (std::vector<std::string>{"\xE9\x97\xA8", "\xE7\xA6\x81", "AB"}));
}

TEST(WholeUtf8BufferTest, LongTextPassesWithoutAFlushAndEndsWhole)
{
    Pieces pieces;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "\xE9\x97\xA8";
    }
    {
        WholeUtf8Buffer buffer(pieces.Sink());
        std::ostream stream(&buffer);
        stream << text;
        EXPECT_FALSE(pieces.received.empty()); // before any flush
        // A cut character left at the end goes out when the buffer goes.
        stream << "\xE9";
    }
    std::string joined;
    for (const std::string& piece : pieces.received) {
        joined += piece;
    }
    EXPECT_EQ(joined, text + "\xE9");
    // The last piece is left out because it may hold the lone E9; writing i + 1 keeps the bound
    // from wrapping when nothing was received.
    for (std::size_t i = 0; i + 1 < pieces.received.size(); ++i) {
        EXPECT_TRUE(IsValidUtf8(pieces.received[i])) << i;
    }
}

TEST(WholeUtf8BufferTest, AFailedWriteFailsTheStream)
{
    Pieces pieces;
    pieces.accept = false;
    WholeUtf8Buffer buffer(pieces.Sink());
    std::ostream stream(&buffer);
    // The sink's refusal surfaces at the flush, which sets badbit on the stream.
    stream << "listing" << std::flush;
    EXPECT_TRUE(stream.bad());
}

} // namespace
} // namespace ostrell::platform
