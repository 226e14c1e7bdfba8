// The reset command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
constinit const CommandRow kResetRow{
    .name = "reset",
    .options = kDeviceCommandOptions,
    .summary = "restore a device's factory settings",
    .usage = R"(Usage: ostrell-cli reset --mac MAC [--interface ADDR] [--user U]
                         [--password-file FILE] [--wait MS] [--confirm [SECONDS]]
)",
    .about = R"(Searches, then sends a factory-reset command to the device with that MAC
address. Options as for 'set'. With --confirm the device counts as reset
once it answers with the factory settings the window expects too: DHCP off,
192.168.80.218 / 255.255.255.0, gateway and primary DNS 192.168.80.1,
secondary DNS 8.8.8.8.
)",
    .manSynopsis = R"(.B ostrell-cli reset \-\-mac
.I MAC
.RI [ COMMON ])",
    .man = R"(.B reset
Sends a factory\-reset command to the device.)",
    .run = RunDeviceCommand,
    .atSite = kSiteDeviceRun,
};

} // namespace ostrell::cli
