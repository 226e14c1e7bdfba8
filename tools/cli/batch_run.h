// What a batch gives its devices, read once for the local network and for a
// site's agent: addresses from --begin (up to --end) with --gateway, or DHCP
// on, and the words the progress lines say for each device.
#pragma once

#include "addressing/batch_assignment.h"
#include "cli/cli_args.h"
#include "discovery/device_info.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrell::cli {

struct AddressRun
{
    std::uint32_t begin;
    std::string endText;
    std::string beginText;
    std::string gateway;
};

// --begin, --end and --gateway, or nullopt for --dhcp; CliError for a
// mixture, a missing --begin or a value that is no usable address.
std::optional<AddressRun> ReadAddressRun(const CommandLine& commandLine);

BatchAssignment Assignment(const std::optional<AddressRun>& run);

// "IP A, gateway G" for a device the assignment was applied to; "DHCP on".
std::string ChangeWords(const std::optional<AddressRun>& run, const DeviceInfo& device);

} // namespace ostrell::cli
