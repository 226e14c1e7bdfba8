// Wiping secrets: a guarded buffer is all zeros once its scope ends, however
// it ends, and a string's wipe reaches the old characters that a shortened or
// moved-from string still holds beyond its end.
#include "platform/secure_wipe.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace ostrell::platform {
namespace {

bool AllZero(const char* data, std::size_t size)
{
    return std::all_of(data, data + size, [](char c) { return c == '\0'; });
}

TEST(SecureWipe, AGuardedBufferIsZeroAfterItsScopeEndsByReturnOrThrow)
{
    std::array<char, 16> returned{};
    std::array<char, 16> thrown{};
    const auto fill = [](std::array<char, 16>& buffer, bool fail) {
        std::copy_n("s3cret-password", 15, buffer.begin());
        const WipeOnExit wipe(buffer);
        if (fail) {
            throw std::runtime_error("refused");
        }
    };
    fill(returned, false);
    EXPECT_THROW(fill(thrown, true), std::runtime_error);
    EXPECT_TRUE(AllZero(returned.data(), returned.size()));
    EXPECT_TRUE(AllZero(thrown.data(), thrown.size()));
}

TEST(SecureWipe, AStringIsWipedOverItsWholeCapacity)
{
    // On the heap, then shortened: the cut characters stay in the buffer.
    std::string shortened(64, 'p');
    shortened.resize(3);
    // Short enough to live inside the object; moving it out leaves a copy there.
    std::string small = "s3cret";
    const std::string taken = std::move(small);

    for (std::string* text : {&shortened, &small}) {
        const char* buffer = text->data();
        const std::size_t capacity = text->capacity();
        {
            const WipeOnExit wipe(*text);
        }
        EXPECT_TRUE(text->empty());
        // Clearing keeps the buffer, so it can still be looked at.
        ASSERT_EQ(text->data(), buffer);
        EXPECT_TRUE(AllZero(buffer, capacity)) << capacity;
    }
    EXPECT_EQ(taken, "s3cret");
}

TEST(SecureWipe, KeptSecretsAreLeftForTheirNewOwner)
{
    std::string password = "s3cret";
    {
        WipeOnExit wipe(password);
        wipe.Keep();
    }
    EXPECT_EQ(password, "s3cret");
}

} // namespace
} // namespace ostrell::platform
