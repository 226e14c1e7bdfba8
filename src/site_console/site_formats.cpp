#include "site_console/site_formats.h"

#include "device_export/terminal_safe.h"

#include <vector>

namespace ostrell::site_console {
namespace {

constexpr std::string_view kSiteKey = "site";

std::string ShownOrDash(const std::string& text)
{
    return text.empty() ? "-" : TableFieldText(text);
}

std::string SiteLeading(const std::string& site)
{
    return JsonString(kSiteKey) + ": " + JsonString(site) + ", ";
}

} // namespace

std::string_view SiteStateWord(const SiteView& site)
{
    return site.online ? "online" : "offline";
}

std::string FormatSites(OutputFormat format, const SiteMap& sites)
{
    if (format == OutputFormat::Table) {
        std::vector<std::vector<std::string>> rows = {
            {"SITE", "STATE", "PRESENT", "ABSENT", "VERSION", "LAST BIRTH"}};
        for (const auto& [name, site] : sites) {
            rows.push_back({TableFieldText(name), std::string(SiteStateWord(site)),
                            std::to_string(site.Present()), std::to_string(site.Absent()),
                            ShownOrDash(site.birth.version), ShownOrDash(site.LastBirth())});
        }
        return AlignedTable(rows);
    }
    if (format == OutputFormat::Csv) {
        std::string out = "site,state,bd_seq,present,absent,version,last_birth\n";
        for (const auto& [name, site] : sites) {
            out += CsvTextField(name) + "," + std::string(SiteStateWord(site)) + "," +
                   std::to_string(site.bdSeq) + "," + std::to_string(site.Present()) + "," +
                   std::to_string(site.Absent()) + "," + CsvTextField(site.birth.version) + "," +
                   CsvTextField(site.LastBirth()) + "\n";
        }
        return out;
    }
    std::string out = "[";
    for (const auto& [name, site] : sites) {
        std::string interfaces;
        for (const std::string& address : site.birth.interfaces) {
            interfaces += (interfaces.empty() ? "" : ", ") + JsonString(address);
        }
        out += std::string(out.size() == 1 ? "\n" : ",\n") + "  {\"site\": " + JsonString(name) +
               ", \"state\": " + JsonString(SiteStateWord(site)) +
               ", \"bd_seq\": " + std::to_string(site.bdSeq) +
               ", \"present\": " + std::to_string(site.Present()) +
               ", \"absent\": " + std::to_string(site.Absent()) +
               ", \"version\": " + JsonString(site.birth.version) +
               ", \"last_birth\": " + JsonString(site.LastBirth()) +
               ", \"started\": " + JsonString(site.birth.started) + ", \"interfaces\": [" +
               interfaces + "], \"every\": " + std::to_string(site.birth.everyS) + "}";
    }
    return out + (sites.empty() ? "]\n" : "\n]\n");
}

std::string FormatSiteDevices(OutputFormat format, std::span<const SiteDevice> devices)
{
    std::vector<DeviceRecord> records;
    std::vector<std::string> sites;
    for (const SiteDevice& device : devices) {
        records.push_back(device.state.record);
        sites.push_back(device.site);
    }
    return FormatDevices(format, records, {kSiteKey, sites});
}

std::string SiteDeviceJsonLine(const SiteDevice& device)
{
    return FormatJsonLine(device.state.record, SiteLeading(device.site));
}

std::string SiteEventLine(const SiteEvent& event, bool json)
{
    if (json) {
        return WatchEventJson(event.report.time, event.report.event,
                              SiteLeading(event.site) +
                                  "\"seq\": " + std::to_string(event.report.seq) + ", ") +
               '\n';
    }
    return WatchEventTableLine(TableFieldText(event.report.time), event.report.event, event.site);
}

} // namespace ostrell::site_console
