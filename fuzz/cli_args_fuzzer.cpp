// Argument vectors for the command-line tool: arbitrary words (the input split
// at NUL bytes) through the whole tool on a link without a network. Every run
// ends in a result or a clear error: exit status 0, 1 or 2, an error status
// with one "ostrell-cli: " message and never an unexpected exception, and the
// password never in what the tool prints.
#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "fake_device_link.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrell;
using namespace ostrell::cli;

namespace {

constexpr std::string_view kPassword = "Pw-31415";
constexpr std::size_t kMaxArguments = 24;

std::vector<DeviceInfo> Fleet()
{
    std::vector<DeviceInfo> fleet;
    for (int i = 1; i <= 3; ++i) {
        DeviceInfo device;
        device.SetDeviceNameBytes("Camera " + std::to_string(i));
        device.SetIpAddress("198.18.1." + std::to_string(50 + i));
        device.SetSubnetMask("255.255.255.0");
        device.SetMacAddress("02:00:00:00:00:0" + std::to_string(i));
        device.SetWebPort(80);
        fleet.push_back(device);
    }
    return fleet;
}

std::vector<std::string> SplitArguments(std::string_view text)
{
    std::vector<std::string> args;
    while (args.size() < kMaxArguments) {
        const std::size_t end = text.find('\0');
        args.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return args;
}

// Commands that search again and again (watch, --confirm) end after a few
// searches here: the run must stay short whatever the words ask for.
class BoundedLink : public testing_support::FakeDeviceLink
{
public:
    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override
    {
        if (searches >= kMaxSearches) {
            throw CliError("the fuzzer's search limit was reached");
        }
        return FakeDeviceLink::Search(interfaceAddress, windowMs);
    }

private:
    static constexpr int kMaxSearches = 16;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args =
        SplitArguments({reinterpret_cast<const char*>(data), size});

    BoundedLink link;
    link.devices = Fleet();
    std::ostringstream out;
    std::ostringstream err;
    PasswordSources passwords;
    passwords.environmentValue = std::string(kPassword);
    CliContext context{link, out, err, passwords, [](std::uint32_t) {}};

    const int status = RunCli(args, context);
    FUZZ_REQUIRE(status == kExitSuccess || status == kExitNoDevice || status == kExitError);
    const std::string errText = err.str();
    if (status == kExitError) {
        FUZZ_REQUIRE(errText.starts_with("ostrell-cli: ") && errText.ends_with('\n'));
        FUZZ_REQUIRE(!errText.starts_with("ostrell-cli: unexpected failure"));
    }
    bool passwordTyped = false;
    for (const std::string& arg : args) {
        passwordTyped = passwordTyped || arg.find(kPassword) != std::string::npos;
    }
    if (!passwordTyped) {
        FUZZ_REQUIRE(out.str().find(kPassword) == std::string::npos);
        FUZZ_REQUIRE(errText.find(kPassword) == std::string::npos);
    }
    return 0;
}
