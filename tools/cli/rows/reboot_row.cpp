// The reboot command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
constinit const CommandRow kRebootRow{
    .name = "reboot",
    .options = kDeviceCommandOptions,
    .summary = "restart a device",
    .usage = R"(Usage: ostrell-cli reboot --mac MAC [--interface ADDR] [--user U]
                          [--password-file FILE] [--wait MS] [--confirm [SECONDS]]
)",
    .about = R"(Searches, then sends a reboot command to the device with that MAC address.
Options as for 'set'. With --confirm the device counts as back once it
answers a search started after the command, as in the window: a device that
is silent while it restarts is waited for. A device does not say that it
restarted, so an answer before it went down counts too.
)",
    .manSynopsis = R"(.B ostrell-cli reboot \-\-mac
.I MAC
.RI [ COMMON ])",
    .man = R"(.B reboot
Sends a reboot command to the device.)",
    .run = RunDeviceCommand,
    .atSite = kSiteDeviceRun,
};

} // namespace ostrell::cli
