// The command-line tool's output of arbitrary device records: the JSON parses
// back to the exact texts (ill-formed UTF-8 read as U+FFFD), the CSV reads
// with a strict RFC 4180 reader into one header and one record per device,
// each with every field, and no format lets a raw control character or
// direction control through.
#include "csv_reader.h"
#include "device_export/device_record.h"
#include "device_export/output_formats.h"
#include "discovery/device_text.h"
#include "fuzz_check.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrell;

namespace {

constexpr std::size_t kMaxDevices = 4;
// Counts the 19 keys that CheckJson names: 12 texts (interface included), two flags, two ports and
// three mark booleans. CheckCsv holds every CSV record to the same number, so a field added to the
// formats must raise it.
constexpr std::size_t kFieldCount = 19;

// Builds one record from the fuzzer's bytes. Once the input is used up the provider yields empty
// strings, false and zero, so a short input still gives a complete record.
DeviceRecord ConsumeRecord(FuzzedDataProvider& input)
{
    DeviceRecord record;
    for (std::string* text :
         {&record.name, &record.model, &record.serial, &record.firmware, &record.ip, &record.mask,
          &record.gateway, &record.dns1, &record.dns2, &record.mac, &record.releaseDate}) {
        *text = input.ConsumeRandomLengthString(64);
    }
    record.dhcp = input.ConsumeBool();
    record.activated = input.ConsumeBool();
    record.webPort = input.ConsumeIntegral<std::uint16_t>();
    record.dataPort = input.ConsumeIntegral<std::uint16_t>();
    record.interfaceAddress = input.ConsumeRandomLengthString(16);
    // Marks name other devices' MAC texts, which are device texts too.
    if (input.ConsumeBool()) {
        // Copies the interface address into the mark, so that field must be filled first.
        record.marks.push_back({MarkKind::WrongSubnet, {record.interfaceAddress, "24"}});
    }
    if (input.ConsumeBool()) {
        record.marks.push_back({MarkKind::AddressConflict, {input.ConsumeRandomLengthString(64)}});
    }
    return record;
}

// C0 (line ends excepted: they separate lines and records), DEL, C1 and the
// hidden characters (direction controls, invisible format characters).
bool HasRawControl(std::string_view output)
{
    // Ill-formed bytes become U+FFFD before the scan: a lone 0x85 is not reported here, while the
    // pair C2 85 decodes to the control U+0085 and is.
    const std::string clean = platform::SanitizeUtf8(output);
    // The loop has no step of its own because NextCodePoint moves i past the character it reads.
    for (std::size_t i = 0; i < clean.size();) {
        const char32_t c = platform::NextCodePoint(clean, i);
        // Only the line feed is excepted, so a carriage return counts as a raw control and output
        // with CRLF line ends fails.
        if (c != U'\n' && (IsControlCodePoint(c) || IsHiddenCharacter(c))) {
            return true;
        }
    }
    return false;
}

void CheckJson(const std::vector<DeviceRecord>& devices)
{
    const std::string output = FormatJson(devices);
    FUZZ_REQUIRE(!HasRawControl(output));
    // With exceptions turned off, a parse failure comes back as a discarded value, which the next
    // check catches.
    const nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
    FUZZ_REQUIRE(!parsed.is_discarded() && parsed.is_array());
    FUZZ_REQUIRE(parsed.size() == devices.size());
    // Expected texts get the same replacement as the output, since a raw field may hold bytes that
    // JSON cannot carry.
    const auto text = [](const std::string& raw) { return platform::SanitizeUtf8(raw); };
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const DeviceRecord& d = devices[i];
        const nlohmann::json& j = parsed[i];
        // Together with the lookups by name below, the exact size rules out extra keys.
        FUZZ_REQUIRE(j.size() == kFieldCount);
        FUZZ_REQUIRE(j.at("name") == text(d.name) && j.at("model") == text(d.model));
        FUZZ_REQUIRE(j.at("serial") == text(d.serial) && j.at("firmware") == text(d.firmware));
        FUZZ_REQUIRE(j.at("ip") == text(d.ip) && j.at("mask") == text(d.mask));
        FUZZ_REQUIRE(j.at("gateway") == text(d.gateway) && j.at("dns1") == text(d.dns1));
        FUZZ_REQUIRE(j.at("dns2") == text(d.dns2) && j.at("mac") == text(d.mac));
        FUZZ_REQUIRE(j.at("release_date") == text(d.releaseDate));
        FUZZ_REQUIRE(j.at("dhcp") == d.dhcp && j.at("activated") == d.activated);
        FUZZ_REQUIRE(j.at("web_port") == d.webPort && j.at("data_port") == d.dataPort);
        FUZZ_REQUIRE(j.at("interface") == text(d.interfaceAddress));
        // For the three mark fields only the type is checked, not whether the value matches the
        // record's marks.
        FUZZ_REQUIRE(j.at("same_subnet").is_boolean() && j.at("ip_conflict").is_boolean());
        FUZZ_REQUIRE(j.at("mac_conflict").is_boolean());
    }
}

void CheckCsv(const std::vector<DeviceRecord>& devices)
{
    const std::string output = FormatCsv(devices);
    FUZZ_REQUIRE(!HasRawControl(output));
    const auto records = fuzzing::ReadCsv(output);
    FUZZ_REQUIRE(records.has_value());
    FUZZ_REQUIRE(records->size() == devices.size() + 1);
    for (const fuzzing::CsvRecord& record : *records) {
        // A name such as a,b written without quotes would split in two and give 20 fields.
        FUZZ_REQUIRE(record.size() == kFieldCount);
    }
}

void CheckTable(const std::vector<DeviceRecord>& devices)
{
    const std::string output = FormatTable(devices);
    FUZZ_REQUIRE(!HasRawControl(output));
    // Needed besides HasRawControl, which replaces ill-formed bytes before it looks and so cannot
    // notice them.
    FUZZ_REQUIRE(platform::IsValidUtf8(output));
    // HasRawControl lets line feeds pass, so this count is what catches one leaking out of a
    // device text. No devices means one line, the header.
    FUZZ_REQUIRE(static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')) ==
                 devices.size() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The range includes both ends, so the formats are also run on an empty list.
    std::vector<DeviceRecord> devices(input.ConsumeIntegralInRange<std::size_t>(0, kMaxDevices));
    for (DeviceRecord& device : devices) {
        device = ConsumeRecord(input);
    }
    CheckJson(devices);
    CheckCsv(devices);
    CheckTable(devices);
    return 0;
}
