// The agent's command reader on any payload a console (or anyone with a
// console's certificate) can publish. A payload ends in a command or in a
// refusal; a command holds only what the reader promises (bounded texts, a
// known verb with its own fields, a batch's devices listed once each, a
// bounded confirm), and the JSON a console writes for it reads back to the
// same command; a refusal's reason fits in an answer that is valid JSON.
#include "fuzz_check.h"
#include "platform/utf8.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

using namespace ostrell;
using namespace ostrell::sites;

namespace {

void CheckCommand(const SiteCommand& command)
{
    FUZZ_REQUIRE(!command.id.empty() && command.id.size() <= kMaxCommandIdBytes);
    FUZZ_REQUIRE(!command.user.empty() && command.user.size() <= 15);
    FUZZ_REQUIRE(command.password.size() <= 15);
    FUZZ_REQUIRE(!command.confirmS ||
                 (*command.confirmS >= 1 && *command.confirmS <= kMaxConfirmS));
    switch (command.verb) {
    case CommandVerb::Search:
        FUZZ_REQUIRE(command.mac.empty() && command.macs.empty() && !command.confirmS);
        break;
    case CommandVerb::Batch:
        FUZZ_REQUIRE(command.mac.empty());
        FUZZ_REQUIRE(!command.macs.empty() && command.macs.size() <= kMaxBatchDevices);
        for (std::size_t i = 0; i < command.macs.size(); ++i) {
            FUZZ_REQUIRE(!command.macs[i].empty() && command.macs[i].size() <= 19);
            FUZZ_REQUIRE(std::count(command.macs.begin(), command.macs.end(), command.macs[i]) ==
                         1);
        }
        FUZZ_REQUIRE(command.batch.begin ||
                     (command.batch.end.empty() && command.batch.gateway.empty()));
        break;
    case CommandVerb::Set:
        FUZZ_REQUIRE(!command.settings.Empty());
        [[fallthrough]];
    case CommandVerb::Reset:
    case CommandVerb::Reboot:
        FUZZ_REQUIRE(!command.mac.empty() && command.mac.size() <= 19 && command.macs.empty());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    auto read = ReadSiteCommand(payload);
    if (const auto* refusal = std::get_if<CommandRefusal>(&read)) {
        FUZZ_REQUIRE(!refusal->reason.empty() && platform::IsValidUtf8(refusal->reason));
        FUZZ_REQUIRE(refusal->id.size() <= kMaxCommandIdBytes);
        const auto answer = nlohmann::json::parse(
            AnswerJson(refusal->id, AnswerState::Refused, refusal->reason), nullptr, false);
        FUZZ_REQUIRE(!answer.is_discarded() && answer["reason"] == refusal->reason);
        return 0;
    }
    const SiteCommand& command = std::get<SiteCommand>(read);
    CheckCommand(command);
    const std::string written = SiteCommandJson(command);
    auto again = ReadSiteCommand(written);
    FUZZ_REQUIRE(std::holds_alternative<SiteCommand>(again));
    FUZZ_REQUIRE(SiteCommandJson(std::get<SiteCommand>(again)) == written);
    return 0;
}
