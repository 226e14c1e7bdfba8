// The simulator's fleet file: any text ends in a fleet or an error message.
// A fleet's devices keep their logins within the command fields, answer with
// a reply that a receiver reads back to the same record, and a "name_hex" key
// is accepted only when it is hex digit pairs, giving exactly those bytes.
#include "discovery/datagrams.h"
#include "fleet_config.h"
#include "fuzz_check.h"
#include "simulated_device.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

using namespace ostrell;
using namespace ostrell::devsim;

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes a hex text stands for; nullopt when it is not digit pairs.
std::optional<std::string> HexDecoded(const std::string& text)
{
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (!IsHexDigit(text[i]) || !IsHexDigit(text[i + 1])) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void CheckNameHex(const nlohmann::json& entry, const SimulatedDevice& device)
{
    if (!entry.is_object() || !entry.contains("name_hex") || entry.contains("name")) {
        return;
    }
    const std::optional<std::string> bytes = HexDecoded(entry["name_hex"].get<std::string>());
    FUZZ_REQUIRE(bytes.has_value());
    const std::string stored = bytes->substr(0, DeviceInfo::kShortTextSize);
    FUZZ_REQUIRE(device.info.DeviceNameBytes() == stored.substr(0, stored.find('\0')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FleetOptions defaults;
    defaults.ipBase = 0xC6120132; // 198.18.1.50
    std::string error;
    const auto fleet = ParseFleetConfig(text, defaults, error);
    if (!fleet) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }

    const nlohmann::json root = nlohmann::json::parse(text);
    const nlohmann::json& entries = root.is_object() ? root["devices"] : root;
    FUZZ_REQUIRE(entries.size() == fleet->size());
    for (std::size_t i = 0; i < fleet->size(); ++i) {
        const SimulatedDevice& device = (*fleet)[i];
        FUZZ_REQUIRE(LoginFits(device.userName, device.password, {}));
        FUZZ_REQUIRE(!device.userName.empty());
        const std::vector<std::uint8_t> reply = BuildShapedReply(device);
        FUZZ_REQUIRE(reply.size() == device.shape.size);
        if (device.shape == ReplyShape{}) {
            FUZZ_REQUIRE(ParseSearchReply(reply) == device.info);
        }
        CheckNameHex(entries[i], device);
    }
    return 0;
}
