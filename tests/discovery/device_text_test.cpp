// The one list of direction controls, and the form the windows show a
// device text in, on the hostile-text fixture and on ordinary texts.
#include "discovery/device_text.h"
#include "hostile_texts.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

TEST(IsDirectionControl, KnowsEveryListedControlAndNotItsNeighbours)
{
    for (const char32_t c : {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E', U'\u2066',
                             U'\u2067', U'\u2068', U'\u2069', U'\u200E', U'\u200F', U'\u061C'}) {
        EXPECT_TRUE(IsDirectionControl(c)) << std::hex << static_cast<unsigned>(c);
        // Each shows as its own escape wherever it is made visible.
        EXPECT_EQ(VisibleEscape(c).size(), 6u);
    }
    for (const char32_t c : {U'\u2029', U'\u202F', U'\u2065', U'\u206A', U'\u200D', U'\u2010',
                             U'\u061B', U'\u061D', U'a', U'\u4E2D'}) {
        EXPECT_FALSE(IsDirectionControl(c)) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(VisibleEscape(U'\u202E'), "\\u202e");
    EXPECT_EQ(VisibleEscape(U'\x1b'), "\\x1b");
    EXPECT_EQ(VisibleEscape(U'\u0085'), "\\u0085");
}

TEST(IsolatedDeviceText, ShowsHostileTextsAsTextSetApart)
{
    for (const test::HostileText& hostile : test::HostileTexts()) {
        EXPECT_EQ(IsolatedDeviceText(hostile.text), hostile.window) << hostile.what;
    }
}

TEST(IsolatedDeviceText, LeavesOrdinaryTextsAsTheyAre)
{
    for (const std::string text : {"", "02:00:00:00:00:01", "198.18.1.10", "Gate \"A\", West",
                                   "\xE8\xA5\xBF\xE9\x97\xA8 west", "C:\\path", "V2.03"}) {
        EXPECT_EQ(IsolatedDeviceText(text), text);
    }
    EXPECT_EQ(IsolatedDeviceText("a\xFFz"), "a\xEF\xBF\xBDz");
}

} // namespace
} // namespace ostrell
