// The events of 'watch' from a run of searches: each device joins once,
// leaves only after missing the given number of searches in a row, and is
// changed when a field of its answer differs from its last one.
#include "device_export/watch_events.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

struct Answer
{
    std::string mac;
    std::string ip;
    std::string name = "cam";
};

DeviceRecord Record(const Answer& answer)
{
    DeviceRecord record;
    record.mac = answer.mac;
    record.ip = answer.ip;
    record.name = answer.name;
    return record;
}

// "joined A", "left A", "changed A ip 1->2 name x->y".
std::vector<std::string> Words(const std::vector<WatchEvent>& events)
{
    std::vector<std::string> words;
    for (const WatchEvent& event : events) {
        std::string word = event.kind == WatchEventKind::Joined ? "joined "
                           : event.kind == WatchEventKind::Left ? "left "
                                                                : "changed ";
        word += event.device.mac;
        for (const WatchFieldChange& change : event.changes) {
            word += " " + std::string(change.before.key) + " " + change.before.text + "->" +
                    change.after.text;
        }
        words.push_back(word);
    }
    return words;
}

struct Cycle
{
    std::vector<Answer> answers;
    std::vector<std::string> expected;
};

void RunCycles(std::uint32_t missed, const std::vector<Cycle>& cycles)
{
    WatchEvents events(missed);
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        std::vector<DeviceRecord> records;
        for (const Answer& answer : cycles[i].answers) {
            records.push_back(Record(answer));
        }
        EXPECT_EQ(Words(events.Next(records)), cycles[i].expected) << "search " << i + 1;
    }
}

TEST(WatchEventsTest, JoinsLeavesAndChangesOverSearches)
{
    const Answer a{"A", "10.0.0.1"};
    const Answer b{"B", "10.0.0.2"};
    const Answer c{"C", "10.0.0.3"};
    const Answer bMoved{"B", "10.0.0.9", "gate"};
    RunCycles(2, {
                     {{a, b}, {"joined A", "joined B"}},
                     {{a, b}, {}},
                     // One missed search is not yet gone.
                     {{b}, {}},
                     // Back in time: nothing to say.
                     {{a, b}, {}},
                     // A's first miss.
                     {{b, c}, {"joined C"}},
                     // A's second miss in a row: gone.
                     {{bMoved, c}, {"changed B name cam->gate ip 10.0.0.2->10.0.0.9", "left A"}},
                     {{bMoved, c}, {}},
                     // A device that left and answers again joins again.
                     {{c, a}, {"joined A"}},
                     // Nothing answers: each device counts its own misses.
                     {{}, {"left B"}},
                     {{}, {"left C", "left A"}},
                     {{}, {}},
                 });
}

TEST(WatchEventsTest, OneMissedSearchIsEnoughWhenAskedAndARepeatedMacCountsOnce)
{
    const Answer a{"A", "10.0.0.1"};
    const Answer aOther{"A", "10.0.0.7"};
    RunCycles(1, {
                     {{a, aOther}, {"joined A"}},
                     {{}, {"left A"}},
                     // A change while gone is no change: the device joins anew.
                     {{aOther}, {"joined A"}},
                     {{aOther, a}, {}},
                 });
}

TEST(WatchEventsTest, AMissedCountBelowOneActsAsOne)
{
    RunCycles(0, {{{{"A", "10.0.0.1"}}, {"joined A"}}, {{}, {"left A"}}});
}

} // namespace
} // namespace ostrell
