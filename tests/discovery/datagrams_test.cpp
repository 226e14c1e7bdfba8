/*
 * Checks the datagram builders and parsers against byte sequences written out by hand, without any
 * socket. Builders are compared with literal bytes first, and their output then goes to the
 * parsers, so an error shared by both sides still shows. The layout is a 12-byte header of magic,
 * command word and length word, followed by a device record in a reply, or by a login and perhaps
 * a settings block in a command. Damaged copies of good datagrams show what the parsers turn away.
 */
#include "byte_fields.h"
#include "discovery/datagrams.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace ostrell {
namespace {

// Takes ints so that characters and hex values can stand in one list; a braced list of bytes would
// mix types. Each value is cut to its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

using test::Slice;

TEST(DatagramsTest, SearchRequestIsTheBareHeader)
{
    const auto request = BuildSearchRequest();
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.end()),
              Bytes({'I', 'C', 'C', 'T', 0x01, 0x00, 0x01, 0x00, 0, 0, 0, 0}));
    EXPECT_TRUE(IsSearchRequest(request));
}

TEST(DatagramsTest, ReplyCarriesTheRecordAfterTheHeader)
{
    DeviceInfo info;
    info.SetMacAddress("aa:bb:cc:00:00:01");
    // The last byte of the 724-byte record. It must land at 12 + 723 = 735, the last byte of the
    // reply, which shows that the record is carried whole.
    info.Bytes()[723] = 0x5A;
    // An odd length word with four different bytes, which shows both the little-endian order and
    // that the parser does not reject a reply for it.
    const auto reply = BuildSearchReply(info, 0xDEADBEEF);
    EXPECT_EQ(Slice(reply, 0, 12),
              Bytes({'I', 'C', 'C', 'T', 0x02, 0x00, 0x01, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}));
    EXPECT_EQ(reply[292], 'a'); // macAddress at reply offset 292
    EXPECT_EQ(reply[735], 0x5A);
    const auto parsed = ParseSearchReply(reply);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, info); // any length word is accepted
}

TEST(DatagramsTest, ReplyAcceptanceIsExactSizeMagicAndCommand)
{
    // Each variant below differs from this valid reply in one respect, so a rejection can be put
    // down to that respect alone.
    const auto good = BuildSearchReply(DeviceInfo{});
    std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);
    auto wrongCommand = good;
    wrongCommand[4] = 0x01; // 0x00010001, the request's word
    auto wrongMagic = good;
    wrongMagic[3] = 'X';
    EXPECT_TRUE(IsSearchReply(good));
    EXPECT_FALSE(IsSearchReply(shorter));
    EXPECT_FALSE(IsSearchReply(longer));
    EXPECT_FALSE(IsSearchReply(wrongCommand));
    EXPECT_FALSE(IsSearchReply(wrongMagic));
    EXPECT_FALSE(IsSearchReply(BuildSearchRequest()));
    // An empty datagram must be refused on its size before any header byte is read.
    EXPECT_FALSE(IsSearchReply({}));
    EXPECT_FALSE(ParseSearchReply(wrongCommand).has_value());
}

TEST(DatagramsTest, SetNetworkCarriesLoginAndTheBlockByteForByte)
{
    std::array<std::uint8_t, kNetworkSettingsSize> block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The values run from 0xA0 to 0xC4 and repeat every 37 bytes. None is zero, so a shifted,
        // cut or zeroed block differs from the original.
        block[i] = static_cast<std::uint8_t>(0xA0 + i % 37);
    }
    const auto datagram = BuildSetNetworkCommand("aa:bb:cc:dd:ee:ff", "admin", "", block);
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(Slice(*datagram, 0, 12),
              Bytes({'I', 'C', 'C', 'T', 0x11, 0x00, 0x03, 0x00, 0x74, 0x02, 0x00, 0x00})); // 628
    EXPECT_EQ(Slice(*datagram, 12, 16),
              Bytes({'a', 'd', 'm', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(*datagram, 28, 16), std::vector<std::uint8_t>(16, 0)); // empty password
    EXPECT_EQ(Slice(*datagram, 44, 20), Bytes({'a', 'a', ':', 'b', 'b', ':', 'c', 'c', ':', 'd',
                                               'd', ':', 'e', 'e', ':', 'f', 'f', 0,   0,   0}));
    // The block starts after the header and login: 12 + 16 + 16 + 20 = 64.
    EXPECT_EQ(Slice(*datagram, 64, 576), std::vector<std::uint8_t>(block.begin(), block.end()));
}

TEST(DatagramsTest, ShortCommandsHaveTheirWordsAndLength52)
{
    const auto reset = BuildFactoryResetCommand("m", "user", "pw");
    const auto reboot = BuildRebootCommand("m", "user", "pw");
    ASSERT_TRUE(reset && reboot);
    // The words are 0x0003FFFF for the reset and 0x00070001 for the reboot. Both carry the login
    // alone, so the length is 16 + 16 + 20 = 52.
    EXPECT_EQ(Slice(*reset, 4, 8), Bytes({0xFF, 0xFF, 0x03, 0x00, 52, 0, 0, 0}));
    EXPECT_EQ(Slice(*reboot, 4, 8), Bytes({0x01, 0x00, 0x07, 0x00, 52, 0, 0, 0}));
    EXPECT_EQ(Slice(*reboot, 28, 3), Bytes({'p', 'w', 0}));
    EXPECT_EQ(Slice(*reboot, 44, 2), Bytes({'m', 0}));
}

TEST(DatagramsTest, OverlongLoginTextsAreRefusedNotCut)
{
    // The longest texts that fit: 19 characters in the 20-byte MAC field and 15 in the 16-byte
    // login fields. One more is refused because a shortened MAC or password would be a different
    // one.
    const std::string mac19(19, 'm');
    const std::string cred15(15, 'c');
    EXPECT_TRUE(BuildRebootCommand(mac19, cred15, cred15).has_value());
    EXPECT_FALSE(BuildRebootCommand(mac19 + "x", "admin", "").has_value());
    EXPECT_FALSE(BuildFactoryResetCommand("m", cred15 + "x", "").has_value());
    EXPECT_FALSE(BuildFactoryResetCommand("m", "admin", cred15 + "x").has_value());
    const std::array<std::uint8_t, kNetworkSettingsSize> block{};
    EXPECT_FALSE(BuildSetNetworkCommand(mac19 + "x", "admin", "", block).has_value());
    // The longest texts keep their closing NUL inside the field.
    const auto full = BuildRebootCommand(mac19, cred15, cred15);
    // Offsets 27, 43 and 63 are the last bytes of the user name, password and MAC fields.
    EXPECT_EQ((*full)[12 + 15], 0);
    EXPECT_EQ((*full)[28 + 15], 0);
    EXPECT_EQ((*full)[44 + 19], 0);
}

TEST(DatagramsTest, ParseCommandReadsWhatTheBuildersWrote)
{
    std::array<std::uint8_t, kNetworkSettingsSize> block{};
    // Marks the first and last bytes of the block, so a parser that starts late or stops early
    // loses one of them.
    block[0] = 1;
    block[575] = 9;
    const auto set = BuildSetNetworkCommand("aa:01", "admin", "ruvek", block);
    const auto parsed = ParseCommand(*set);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->command, kCmdSetNetwork);
    EXPECT_EQ(parsed->lengthWord, 628u);
    EXPECT_EQ(parsed->login.userName, "admin");
    EXPECT_EQ(parsed->login.password, "ruvek");
    EXPECT_EQ(parsed->login.targetMac, "aa:01");
    ASSERT_TRUE(parsed->networkSettings.has_value());
    EXPECT_EQ(*parsed->networkSettings, block);

    const auto reboot = BuildRebootCommand("aa:01", "admin", "");
    EXPECT_EQ(ParseCommand(*reboot)->command, kCmdReboot);
    EXPECT_FALSE(ParseCommand(*reboot)->networkSettings.has_value());
    // A 64-byte datagram with the set-network word, or a 640-byte reboot, is not a command.
    auto mixed = *reboot;
    // The words 0x00070001 and 0x00030011 differ just in bytes 4 and 6, so these two writes turn
    // the reboot into a set-network command that is still 64 bytes long.
    mixed[4] = 0x11;
    mixed[6] = 0x03;
    EXPECT_FALSE(ParseCommand(mixed).has_value());
    auto bigReboot = *set;
    bigReboot[4] = 0x01;
    bigReboot[6] = 0x07;
    EXPECT_FALSE(ParseCommand(bigReboot).has_value());
    // A search request has the right magic but is no command, so the two kinds of datagram cannot
    // be confused.
    EXPECT_FALSE(ParseCommand(BuildSearchRequest()).has_value());
}

} // namespace
} // namespace ostrell
