// What one search window keeps: the first reply of each MAC, within the bound,
// and which MACs answered a second time in another way.
#include "discovery/datagrams.h"
#include "discovery/reply_store.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace ostrell {
namespace {

// Feeds lists of built replies to a ReplyStore and compares what it holds afterwards with the
// expected MAC, IP and conflict mark. An Arriving becomes a DeviceInfo, then a reply datagram, and
// goes to Accept together with the interface it came in on; the kept bytes are then parsed back
// for the comparison. The order of arrival decides the outcome, since the first reply of a MAC is
// the one that stays.
struct Arriving
{
    std::string mac;
    std::string ip;
    unsigned interfaceIndex = 2;
    // Cases that leave this out send the usual length word; one sends 0 to show that this word
    // alone makes a second answer differ.
    std::uint32_t lengthWord = kDeviceInfoSize;
};

struct StoreCase
{
    const char* name;
    std::size_t bound;
    std::vector<Arriving> replies;
    // What the store holds afterwards, in order: MAC, IP, conflict.
    std::vector<std::tuple<std::string, std::string, bool>> kept;
};

TEST(ReplyStore, KeepsTheFirstReplyPerMacAndMarksSecondAnswersThatDiffer)
{
    // A conflict mark stays once set: in the case of other letters alone, the third reply equals
    // the first and the mark is still expected. The kept record keeps the first reply's spelling
    // and IP. In the last case m1 fills the bound of 1, so m2's two differing answers leave no
    // record and no mark on m1.
    const StoreCase cases[] = {
        {"the two requests' equal answers",
         8,
         {{"m1", "10.0.0.1"}, {"m1", "10.0.0.1"}},
         {{"m1", "10.0.0.1", false}}},
        {"another address later",
         8,
         {{"m1", "10.0.0.1"}, {"m2", "10.0.0.2"}, {"m1", "10.0.0.9"}},
         {{"m1", "10.0.0.1", true}, {"m2", "10.0.0.2", false}}},
        {"the same bytes on another interface",
         8,
         {{"m1", "10.0.0.1", 2}, {"m1", "10.0.0.1", 3}},
         {{"m1", "10.0.0.1", true}}},
        {"another length word",
         8,
         {{"m1", "10.0.0.1"}, {"m1", "10.0.0.1", 2, 0}},
         {{"m1", "10.0.0.1", true}}},
        {"a MAC in other letters is the same MAC claimed twice",
         8,
         {{"02:4F:53:00:00:00", "10.0.0.1"}, {"02:4f:53:00:00:00", "10.0.0.9"}},
         {{"02:4F:53:00:00:00", "10.0.0.1", true}}},
        {"other letters alone make the answer differ",
         8,
         {{"02:4f:53:00:00:0a", "10.0.0.1"},
          {"02:4F:53:00:00:0A", "10.0.0.1"},
          {"02:4f:53:00:00:0a", "10.0.0.1"}},
         {{"02:4f:53:00:00:0a", "10.0.0.1", true}}},
        {"letters only fold in ASCII",
         8,
         {{"02:4F:53:00:00:\xC3\x89", "10.0.0.1"}, {"02:4F:53:00:00:\xC3\xA9", "10.0.0.1"}},
         {{"02:4F:53:00:00:\xC3\x89", "10.0.0.1", false},
          {"02:4F:53:00:00:\xC3\xA9", "10.0.0.1", false}}},
        {"empty MAC texts are one MAC",
         8,
         {{"", "10.0.0.1"}, {"", "10.0.0.2"}},
         {{"", "10.0.0.1", true}}},
        {"past the bound nothing is kept or marked",
         1,
         {{"m1", "10.0.0.1"}, {"m2", "10.0.0.2"}, {"m2", "10.0.0.3"}},
         {{"m1", "10.0.0.1", false}}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyStore store(c.bound);
        for (const Arriving& arriving : c.replies) {
            DeviceInfo info;
            info.SetMacAddress(arriving.mac);
            info.SetIpAddress(arriving.ip);
            // No socket is involved, so the receive details are filled in by hand. The arrival
            // index is the one that varies: equal bytes from m1 on interfaces 2 and 3 count as a
            // conflict.
            platform::UdpSocket::Received how;
            how.size = kSearchReplySize;
            how.arrivalIndex = arriving.interfaceIndex;
            store.Accept(BuildSearchReply(info, arriving.lengthWord), how);
        }
        // Holds for each case because the bound is at least 1 and the first arrival is a
        // well-formed reply.
        EXPECT_TRUE(store.AnyAccepted());
        std::vector<std::tuple<std::string, std::string, bool>> kept;
        for (const ReplyStore::Kept& reply : store.Replies()) {
            const DeviceInfo device = *ParseSearchReply(reply.bytes);
            kept.emplace_back(device.MacAddress(), device.IpAddress(), reply.conflict);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(ReplyStore, TakesNothingButReplies)
{
    ReplyStore store(8);
    SearchReplyDatagram notAReply = BuildSearchReply(DeviceInfo{});
    // One changed byte leaves the size and the command as they were, and the store has room for
    // eight, so the refusal can only come from the magic.
    notAReply[0] = 'X';
    EXPECT_EQ(store.Accept(notAReply, {}), nullptr);
    EXPECT_FALSE(store.AnyAccepted());
    EXPECT_TRUE(store.Replies().empty());
}

} // namespace
} // namespace ostrell
