// plan apply --site: the plan checked against the site's devices as its
// agent published them, each ready row sent through the agent, verified by
// what the agent publishes next, and reported as on the local network.
#include "cli/commands.h"
#include "cli/site_connection.h"
#include "cli/site_device_link.h"
#include "cli/site_rows.h"

namespace ostrell::cli {

int RunSitePlanApply(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(
        commandLine, {"report", "skip-invalid", "gap", "verify-timeout", "user", "password-file"});
    SiteRunner runner(commandLine, context);
    if (const auto status = runner.Open()) {
        return *status;
    }
    SiteDeviceLink link(runner);
    CliContext atSite{link,
                      context.out,
                      context.err,
                      context.passwordSources,
                      context.pause,
                      context.doctorHost,
                      context.readPlan,
                      context.writeReport,
                      context.catchInterrupts,
                      context.interrupted,
                      context.now,
                      context.steadyNow};
    const int status = RunPlanApply(commandLine, atSite);
    context.outputClosed = atSite.outputClosed;
    return status;
}

} // namespace ostrell::cli
