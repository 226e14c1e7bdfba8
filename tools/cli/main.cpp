// ostrell-cli: the command-line tool. Everything but the wiring lives in the
// library beside this file.
#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/doctor_host.h"
#include "cli/report_file.h"
#include "platform/clock.h"
#include "platform/console_streams.h"
#include "platform/core_dumps.h"
#include "platform/process_signals.h"
#include "platform/secure_wipe.h"
#include "platform/terminal.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    using namespace ostrell;
    // The process holds a password; a crash must not write it to disk.
    platform::DisableCoreDumps();
    // Listings are UTF-8; a Windows console gets them as characters.
    const platform::ConsoleStreams console;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::unique_ptr<cli::DeviceLink> link = cli::MakeEngineDeviceLink();

    cli::PasswordSources passwords;
    if (const char* value = std::getenv("OSTRELL_PASSWORD")) {
        passwords.environmentValue = value;
    }
    passwords.stdinIsTerminal = platform::StdinIsTerminal();
    passwords.prompt = [](std::string_view prompt) {
        return platform::ReadLineWithoutEcho(prompt);
    };

    cli::CliContext context{*link,
                            std::cout,
                            std::cerr,
                            std::move(passwords),
                            [](std::uint32_t ms) { platform::SleepMs(ms); },
                            cli::RealDoctorHost(),
                            [](const std::string& path) { return ReadPlanFile(path); },
                            cli::WriteReportFile,
                            [] { platform::CatchInterruptSignals(); },
                            [] { return platform::InterruptRequested(); }};
    const int status = cli::RunCli(args, context);
    // The environment's password was held for the run; a short string moved
    // by copy, so the moved-from one is wiped too.
    for (cli::PasswordSources* sources : {&passwords, &context.passwordSources}) {
        if (sources->environmentValue) {
            platform::SecureWipe(*sources->environmentValue);
        }
    }
    // A script must not take a cut-off listing for a whole one.
    if (!context.outputClosed && !std::cout.flush()) {
        std::cerr << "ostrell-cli: could not write to standard output\n";
        return cli::kExitError;
    }
    return status;
}
