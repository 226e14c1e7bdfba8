// The list keeps its marks as it goes, touching only the rows a change
// concerns; after every step of every history here its marks are those a
// full recomputation over its rows gives: the address marks AddressMarks
// works out from the rows as they stand, and the MAC conflict marks by their
// rule (the MAC of the latest result in any letter case, a Stale row keeping
// what the search that last heard it found).
#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "device_list/device_marks.h"
#include "discovery/mac_text.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "platform/ipv4_text.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ostrell {
namespace {

using test::MakeDevice;

ReplyArrival On(const std::string& address, int prefixLength)
{
    return {*platform::ParseIpv4Text(address), prefixLength};
}

// Where a device answered: on segment A, on segment B, or not said.
enum class Where
{
    A,
    B,
    Unsaid,
};

ReplyArrival ArrivalOf(Where where)
{
    switch (where) {
    case Where::A:
        return On("198.18.1.1", 24);
    case Where::B:
        return On("10.9.0.1", 16);
    case Where::Unsaid:
        break;
    }
    return {};
}

struct Heard
{
    std::string ip;
    std::string mac;
    Where where = Where::A;
    bool macConflict = false;
};

// One step of a history.
struct Step
{
    enum class Kind
    {
        Search,      // Search pressed: the stale pass
        Batch,       // a running search's batch (no MAC conflicts told yet)
        Result,      // a search's whole result, with its MAC conflicts
        Sort,        // a header sort
        NeverRan,    // Search pressed, but the search never started
        MarkFromOut, // a MacConflict mark set on row 0 from outside the merges
    };
    Kind kind;
    std::vector<Heard> heard;
    Column column = Column::Number;
    bool ascending = true;
};

Step Search()
{
    return {Step::Kind::Search, {}};
}
Step Batch(std::vector<Heard> heard)
{
    return {Step::Kind::Batch, std::move(heard)};
}
Step Result(std::vector<Heard> heard)
{
    return {Step::Kind::Result, std::move(heard)};
}
Step NeverRan()
{
    return {Step::Kind::NeverRan, {}};
}
Step MarkFromOut()
{
    return {Step::Kind::MarkFromOut, {}};
}
Step Sort(Column column, bool ascending)
{
    return {Step::Kind::Sort, {}, column, ascending};
}

std::string RowKey(const DeviceList& list, int row)
{
    return list.cell(row, Column::IpAddress) + "|" + list.cell(row, Column::MacAddress);
}

bool IsAddressMark(const DeviceMark& mark)
{
    return mark.kind == MarkKind::WrongSubnet || mark.kind == MarkKind::AddressConflict;
}

// Runs histories on one list, and after each step compares its marks with
// the full recomputation.
class History
{
public:
    void Run(const Step& step)
    {
        switch (step.kind) {
        case Step::Kind::Search:
            m_list.BeginSearch();
            ForgetRemovedRows();
            m_anySuccessfulBefore = m_anySuccessfulBefore || m_foundThisSearch;
            m_foundThisSearch = false;
            break;
        case Step::Kind::Batch: {
            std::vector<DeviceInfo> devices;
            std::vector<ReplyArrival> arrivals;
            for (const Heard& heard : step.heard) {
                devices.push_back(MakeDevice("d", heard.ip, heard.mac));
                arrivals.push_back(ArrivalOf(heard.where));
            }
            m_list.MergeDevices(devices, m_anySuccessfulBefore, arrivals);
            m_foundThisSearch = m_foundThisSearch || !devices.empty();
            break;
        }
        case Step::Kind::Result: {
            std::vector<FoundDevice> found;
            for (const Heard& heard : step.heard) {
                found.push_back({MakeDevice("d", heard.ip, heard.mac), ArrivalOf(heard.where),
                                 heard.macConflict});
            }
            m_list.MergeFound(found, m_anySuccessfulBefore);
            m_foundThisSearch = m_foundThisSearch || !found.empty();
            ExpectMacMarksOf(found);
            break;
        }
        case Step::Kind::Sort:
            m_list.SortByColumn(step.column, step.ascending);
            break;
        case Step::Kind::NeverRan: {
            DeviceList::Snapshot before = m_list.Rows();
            m_list.BeginSearch();
            m_list.RestoreRows(std::move(before));
            break;
        }
        case Step::Kind::MarkFromOut:
            if (m_list.rowCount() > 0) {
                m_list.SetRowMark(0, {MarkKind::MacConflict, {}});
                m_macMarked[RowKey(m_list, 0)] = true;
            }
            break;
        }
        ExpectMarksAsRecomputed();
    }

    const DeviceList& list() const { return m_list; }

private:
    // What the MAC conflict rule gives each row after a result.
    void ExpectMacMarksOf(const std::vector<FoundDevice>& found)
    {
        for (int row = 0; row < m_list.rowCount(); ++row) {
            const std::string mac = m_list.entry(row).device.MacAddress();
            bool conflict = false;
            for (const FoundDevice& device : found) {
                conflict = conflict ||
                           (device.macConflict && SameMacText(device.device.MacAddress(), mac));
            }
            bool& marked = m_macMarked[RowKey(m_list, row)];
            if (conflict || m_list.state(row) != RowState::Stale) {
                marked = conflict;
            }
        }
    }

    // A row deleted by the stale pass takes its mark along; a later row of
    // the same texts starts without.
    void ForgetRemovedRows()
    {
        std::map<std::string, bool> listed;
        for (int row = 0; row < m_list.rowCount(); ++row) {
            listed[RowKey(m_list, row)] = m_macMarked[RowKey(m_list, row)];
        }
        m_macMarked = std::move(listed);
    }

    void ExpectMarksAsRecomputed()
    {
        std::vector<MarkedDevice> devices;
        for (int row = 0; row < m_list.rowCount(); ++row) {
            devices.push_back({m_list.cell(row, Column::IpAddress),
                               m_list.cell(row, Column::MacAddress), m_list.entry(row).arrival,
                               m_list.state(row) != RowState::Stale});
        }
        const std::vector<DeviceMarks> full = AddressMarks(devices);
        for (int row = 0; row < m_list.rowCount(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row << " " << RowKey(m_list, row));
            DeviceMarks kept;
            for (const DeviceMark& mark : m_list.marks(row)) {
                if (IsAddressMark(mark)) {
                    kept.push_back(mark);
                }
            }
            EXPECT_EQ(kept, full[static_cast<std::size_t>(row)]);
            const auto marked = m_macMarked.find(RowKey(m_list, row));
            EXPECT_EQ(m_list.HasMacConflict(row), marked != m_macMarked.end() && marked->second);
        }
    }

    DeviceList m_list;
    // The MacConflict mark each row (by its IP and MAC texts) should carry.
    std::map<std::string, bool> m_macMarked;
    bool m_anySuccessfulBefore = false;
    bool m_foundThisSearch = false;
};

struct KeptCase
{
    const char* what;
    std::vector<Step> steps;
};

const std::string kIp1 = "198.18.1.10";
// The same address as kIp1 in the classic single-number form.
const std::string kIp1AsNumber = "3323068682";
const std::string kIp2 = "198.18.1.11";

TEST(KeptMarks, MatchARecomputationAfterEveryStep)
{
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    const std::vector<KeptCase> cases = {
        {"a second holder appears, stays while both answer, goes when one stops",
         {Search(), Result({{kIp1, "m1"}}), Search(), Result({{kIp1, "m1"}, {kIp1, "m2"}}),
          Search(), Result({{kIp1, "m1"}}), Search(), Result({{kIp1, "m2"}})}},
        {"the holder that stopped answering comes back in a later batch",
         {Search(), Result({{kIp1, "m1"}, {kIp1, "m2"}, {kIp1, "m3"}}), Search(),
          Batch({{kIp1, "m2"}}), Batch({{kIp1, "m3"}}), Batch({{kIp1, "m1"}}),
          Result({{kIp1, "m2"}, {kIp1, "m3"}, {kIp1, "m1"}})}},
        {"MAC texts in other letters are other texts to the address marks",
         {Search(), Result({{kIp1, "02:aa:00:00:00:01"}, {kIp1, "02:AA:00:00:00:01"}})}},
        {"a MAC conflict marks the rows of every letter case, and a later result clears it",
         {Search(), Result({{kIp1, "02:aa:00:00:00:01"}, {kIp2, "02:AA:00:00:00:01"}}), Search(),
          Result({{kIp1, "02:Aa:00:00:00:01", Where::A, true}}), Search(),
          Result({{kIp2, "02:AA:00:00:00:01"}}), Search(), Result({{kIp2, "02:AA:00:00:00:01"}})}},
        {"a Stale row keeps its MAC conflict until it answers again",
         {Search(), Result({{kIp1, "m1", Where::A, true}, {kIp2, "m2"}}), Search(),
          Result({{kIp2, "m2"}}), Search(), Result({{kIp1, "m1"}})}},
        {"one MAC at one address in two texts is one device; a third names it once",
         {Search(), Result({{kIp1, "m1"}, {kIp1AsNumber, "m1"}}), Batch({{kIp1, "m2"}}), Search(),
          Batch({{kIp1AsNumber, "m1"}})}},
        {"an address freed and taken by another device",
         {Search(), Result({{kIp1, "m1"}, {kIp2, "m2"}}), Search(),
          Result({{kIp2, "m1"}, {kIp1, "m2"}}), Search(), Result({{kIp1, "m2"}, {kIp1, "m3"}})}},
        {"a repeat inside one search changes nothing but the arrival",
         {Search(), Batch({{kIp1, "m1"}, {kIp1, "m1", Where::B}}), Batch({{kIp1, "m2"}}),
          Batch({{kIp1, "m1", Where::A}}), Result({{kIp1, "m1"}, {kIp1, "m2"}})}},
        {"the subnet mark follows the latest arrival",
         {Search(), Result({{kIp1, "m1", Where::B}}), Search(), Result({{kIp1, "m1", Where::A}}),
          Search(), Result({{kIp1, "m1", Where::Unsaid}}), Search(),
          Result({{"10.9.3.4", "m1", Where::A}})}},
        {"no address and 0.0.0.0 are no address to share",
         {Search(), Result({{"", "m1"}, {"", "m2"}, {"0.0.0.0", "m3"}, {"0.0.0.0", "m4"}})}},
        {"a sort names the other holders in their new order",
         {Search(), Result({{kIp1, "m1"}, {kIp1, "m3"}, {kIp1, "m2"}, {kIp2, "m4"}}),
          Sort(Column::MacAddress, false), Batch({{kIp2, "m5"}}), Sort(Column::MacAddress, true),
          Search(), Sort(Column::Number, false), Batch({{kIp1, "m3"}, {kIp1, "m1"}})}},
        {"New rows keep their places through a sort and join the holders",
         {Search(), Result({{kIp1, "m2"}}), Search(), Batch({{kIp1, "m1"}, {kIp2, "m9"}}),
          Sort(Column::MacAddress, true), Batch({{kIp1, "m2"}}), Batch({{kIp2, "m0"}})}},
        {"a search that never started leaves marks as they were",
         {Search(), Result({{kIp1, "m1"}, {kIp1, "m2", Where::B, true}}), NeverRan(),
          Batch({{kIp1, "m3"}}), Search(), NeverRan(), Batch({{kIp1, "m1"}})}},
        {"a MacConflict set from outside is cleared by the next result",
         {Search(), Result({{kIp1, "m1"}, {kIp2, "m2"}}), MarkFromOut(),
          Sort(Column::IpAddress, false), Search(), Result({{kIp1, "m1"}, {kIp2, "m2"}})}},
        {"an empty batch and an empty result",
         {Search(), Batch({}), Result({{kIp1, "m1"}}), Search(), Batch({}), Result({})}},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        History history;
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            history.Run(c.steps[step]);
        }
    }
}

// The table's cases in random mixtures: few addresses and MACs (with letter
// case variants) among many devices, so holders come and go all the time.
class KeptMarksRandom : public ::testing::TestWithParam<unsigned>
{};

TEST_P(KeptMarksRandom, MatchARecomputationAfterEveryStep)
{
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    std::mt19937 random(GetParam());
    const auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    static const std::vector<std::string> kIps = {kIp1,       kIp1AsNumber, kIp2,
                                                  "10.9.1.1", "0.0.0.0",    ""};
    static const std::vector<std::string> kMacs = {"02:aa:00:00:00:01", "02:AA:00:00:00:01",
                                                   "02:bb:00:00:00:02", "m3", "m4"};
    const auto heard = [&] {
        std::vector<Heard> devices(static_cast<std::size_t>(below(5)));
        for (Heard& device : devices) {
            device = {kIps[static_cast<std::size_t>(below(static_cast<int>(kIps.size())))],
                      kMacs[static_cast<std::size_t>(below(static_cast<int>(kMacs.size())))],
                      static_cast<Where>(below(3)), below(5) == 0};
        }
        return devices;
    };
    History history;
    for (int step = 0; step < 60 && !testing::Test::HasFailure(); ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << GetParam() << " step " << step);
        switch (below(6)) {
        case 0:
            history.Run(Search());
            break;
        case 1:
            history.Run(Result(heard()));
            break;
        case 2:
            history.Run(Sort(kColumns[static_cast<std::size_t>(below(kColumnCount))].column,
                             below(2) == 0));
            break;
        case 3:
            history.Run(NeverRan());
            break;
        default:
            history.Run(Batch(heard()));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeptMarksRandom, ::testing::Range(1u, 41u));

} // namespace
} // namespace ostrell
