// The agent's reader of a console's command, on any payload. Every payload
// is a command or a refusal with a reason (and an id no longer than the
// bound); a command holds only what its verb carries (one MAC, or a batch's
// list within its bound), passes the login and address rules, and written
// again the way a console writes it, reads back the same.
#include "addressing/address_rule.h"
#include "discovery/login_text.h"
#include "fuzz_check.h"
#include "sites/site_command.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ostrell;
using namespace ostrell::sites;

namespace {

bool Same(const NetworkSettingsChange& a, const NetworkSettingsChange& b)
{
    return a.ip == b.ip && a.mask == b.mask && a.gateway == b.gateway && a.dns1 == b.dns1 &&
           a.dns2 == b.dns2 && a.dhcp == b.dhcp;
}

void CheckCommand(const SiteCommand& command)
{
    FUZZ_REQUIRE(!command.id.empty() && command.id.size() <= kMaxCommandIdBytes);
    const bool toDevice = command.verb != CommandVerb::Search;
    const bool toOneDevice = command.verb == CommandVerb::Set ||
                             command.verb == CommandVerb::Reset ||
                             command.verb == CommandVerb::Reboot;
    FUZZ_REQUIRE(command.mac.empty() != toOneDevice);
    FUZZ_REQUIRE(command.macs.empty() != (command.verb == CommandVerb::Batch));
    FUZZ_REQUIRE(command.macs.size() <= kMaxBatchDevices);
    FUZZ_REQUIRE(!command.batch.begin || IsValidAddress(*command.batch.begin));
    FUZZ_REQUIRE(command.settings.Empty() != (command.verb == CommandVerb::Set));
    FUZZ_REQUIRE(!CheckLoginText(command.user) && !CheckLoginText(command.password));
    for (const auto* address :
         {&command.settings.ip, &command.settings.mask, &command.settings.gateway,
          &command.settings.dns1, &command.settings.dns2}) {
        FUZZ_REQUIRE(!*address || IsValidAddress(**address));
    }
    FUZZ_REQUIRE(!command.confirmS ||
                 (toDevice && *command.confirmS >= 1 && *command.confirmS <= kMaxConfirmS));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    auto read = ReadSiteCommand(payload);
    if (const auto* refusal = std::get_if<CommandRefusal>(&read)) {
        FUZZ_REQUIRE(!refusal->reason.empty());
        FUZZ_REQUIRE(refusal->id.size() <= kMaxCommandIdBytes);
        return 0;
    }
    const SiteCommand& command = std::get<SiteCommand>(read);
    CheckCommand(command);
    const std::string again = SiteCommandJson(command);
    if (again.size() > kMaxCommandBytes) {
        return 0; // escapes may grow it past the bound
    }
    auto reread = ReadSiteCommand(again);
    FUZZ_REQUIRE(std::holds_alternative<SiteCommand>(reread));
    const SiteCommand& back = std::get<SiteCommand>(reread);
    FUZZ_REQUIRE(back.id == command.id && back.verb == command.verb && back.mac == command.mac);
    FUZZ_REQUIRE(Same(back.settings, command.settings));
    FUZZ_REQUIRE(back.macs == command.macs && back.batch.begin == command.batch.begin &&
                 back.batch.end == command.batch.end &&
                 back.batch.gateway == command.batch.gateway);
    FUZZ_REQUIRE(back.user == command.user && back.password == command.password);
    FUZZ_REQUIRE(back.confirmS == command.confirmS);
    return 0;
}
