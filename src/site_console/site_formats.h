// The console's picture in words: the sites one row each, every site's
// devices in the search's formats with the site first, and the events of
// every site's watch in the watch's forms with the site beside the time.
#pragma once

#include "device_export/output_formats.h"
#include "site_console/site_picture.h"

#include <span>
#include <string>
#include <string_view>

namespace ostrell::site_console {

// "online" or "offline"; a site no agent has spoken for is offline.
std::string_view SiteStateWord(const SiteView& site);

// One row per site: the table (SITE, STATE, PRESENT, ABSENT, VERSION, LAST
// BIRTH) or a JSON array; CSV has the JSON's keys as its columns.
std::string FormatSites(OutputFormat format, const SiteMap& sites);

// The search's output with a "site" key or column first.
std::string FormatSiteDevices(OutputFormat format, std::span<const SiteDevice> devices);
std::string SiteDeviceJsonLine(const SiteDevice& device);

// An event as `watch` shows it, table line or JSON line (with "site" and
// the agent's "seq" first), each ending with a line end.
std::string SiteEventLine(const SiteEvent& event, bool json);

} // namespace ostrell::site_console
