// The site plan reader on any file, then the check against a small list of
// devices. A file ends in a plan or in an error that names the file; a
// plan's rows are within the bound, in file order, with well-formed cells;
// every row gets a status with what that status carries; and once the ready
// rows' settings are on their devices, checking the same plan again leaves
// every one of them unchanged, so applying a plan twice sends nothing.
//
// The first byte picks the file name (by extension CSV, JSON, or by content);
// the rest is the file.
#include "fuzz_check.h"
#include "platform/utf8.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_words.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrell;

namespace {

std::vector<ListedDevice> Fleet()
{
    // Short MAC texts that a fuzzed file reaches easily, two of them equal
    // without letter case; one device with DHCP on and one marked.
    const char* const macs[] = {"a", "A", "b", "02:01", "02:02"};
    std::vector<ListedDevice> fleet;
    for (std::size_t i = 0; i < std::size(macs); ++i) {
        ListedDevice listed;
        listed.info.SetMacAddress(macs[i]);
        listed.info.SetIpAddress("10.0.0." + std::to_string(i + 1));
        listed.info.SetSubnetMask("255.255.255.0");
        listed.info.SetDefaultGateway("10.0.0.254");
        listed.info.SetPrimaryDns("10.0.0.254");
        listed.info.SetSecondaryDns("8.8.8.8");
        listed.arrival = {0x0A0000FE, 24};
        fleet.push_back(listed);
    }
    fleet[2].info.SetDhcpEnabled(true);
    fleet[4].macConflict = true;
    return fleet;
}

void CheckRows(const Plan& plan)
{
    FUZZ_REQUIRE(!plan.rows.empty() && plan.rows.size() <= kPlanMaxRows);
    std::size_t previousLine = 0;
    for (const PlanRow& row : plan.rows) {
        FUZZ_REQUIRE(row.line > previousLine);
        previousLine = row.line;
        for (const auto& cell : row.cells) {
            FUZZ_REQUIRE(!cell || (!cell->empty() && platform::IsValidUtf8(*cell)));
        }
    }
}

void CheckStatuses(const Plan& plan)
{
    std::vector<ListedDevice> fleet = Fleet();
    const PlanCheck check = CheckPlan(plan.rows, fleet);
    FUZZ_REQUIRE(check.rows.size() == plan.rows.size());
    for (const RowCheck& row : check.rows) {
        const bool blocked = row.status == RowStatus::Invalid || row.status == RowStatus::Conflict;
        FUZZ_REQUIRE(row.problem.has_value() == blocked);
        FUZZ_REQUIRE(row.changes.empty() != (row.status == RowStatus::Ready));
        FUZZ_REQUIRE(row.status != RowStatus::Ready || row.device.has_value());
        FUZZ_REQUIRE(row.status != RowStatus::NotFound || !row.device.has_value());
        if (row.problem) {
            FUZZ_REQUIRE(!ProblemWords(*row.problem).empty());
        }
    }
    for (const RowCheck& row : check.rows) {
        if (row.status == RowStatus::Ready) {
            fleet[*row.device].info = row.target;
        }
    }
    const PlanCheck again = CheckPlan(plan.rows, fleet);
    for (std::size_t i = 0; i < check.rows.size(); ++i) {
        if (check.rows[i].status == RowStatus::Ready) {
            FUZZ_REQUIRE(again.rows[i].status == RowStatus::Unchanged);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const char* const kNames[] = {"plan.csv", "plan.json", "plan"};
    const std::string_view name = kNames[data[0] % 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const PlanReadResult result = ParsePlan(name, bytes);
    if (!result.plan) {
        FUZZ_REQUIRE(result.error.file == name);
        FUZZ_REQUIRE(DescribePlanError(result.error).starts_with(std::string(name) + ": "));
        return 0;
    }
    CheckRows(*result.plan);
    CheckStatuses(*result.plan);
    return 0;
}
