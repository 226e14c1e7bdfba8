// The console's commands refuse what they cannot use before they reach for
// the broker or the network: site options without --site, options that
// belong to the local network, bad names and values, and a broker, file or
// certificate that cannot serve.
#include "cli/cli_app.h"
#include "fake_device_link.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace ostrell::cli {
namespace {

struct Case
{
    std::vector<std::string> args;
    std::string error;
};

TEST(SiteCommandsTest, RefusesWhatItCannotUseBeforeAnythingIsSent)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("site-commands-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "bad.conf").string();
    std::ofstream(config) << "broker = mqtts://127.0.0.1\nkeep-alive = 5\n";
    const std::string notCert = (dir / "not-a-cert.pem").string();
    std::ofstream(notCert) << "hello\n";
    const std::vector<std::string> tls = {"--ca", notCert, "--cert", notCert, "--key", notCert};
    const auto with = [&tls](std::vector<std::string> args) {
        args.insert(args.end(), tls.begin(), tls.end());
        return args;
    };

    const Case cases[] = {
        {{"search", "--broker", "mqtts://127.0.0.1"}, "search: --broker goes with --site"},
        {{"reboot", "--mac", "aa", "--expiry", "5"}, "reboot: --expiry goes with --site"},
        {{"search", "--site", "all", "--interface", "198.18.1.1"},
         "search: --interface is for the local network and does not go with --site"},
        {{"watch", "--site", "all", "--count", "2"}, "watch: --count is for the local network"},
        {{"set", "--site", "north", "--mac", "aa", "--ip", "10.0.0.5", "--wait", "100"},
         "set: --wait is for the local network"},
        {{"search", "--site", "no/rth"},
         "--site 'no/rth' contains '/' (give a site's name or all)"},
        {{"reboot", "--site", "all", "--mac", "aa"}, "reboot: a command goes to one site's agent"},
        {{"reboot", "--site", "north", "--mac", "aa", "--expiry", "0"},
         "--expiry '0' is not a number of seconds from 1 to 3600"},
        {{"set", "--site", "north", "--mac", "aa"}, "give at least one of --ip"},
        {{"set", "--site", "north", "--mac", "aa", "--ip", "10.0.0.300"}, "--ip '10.0.0.300'"},
        {{"search", "--site", "all"}, "give --broker URL with --ca, --cert and --key"},
        {{"sites", "--broker", "mqtts://127.0.0.1"}, "the broker needs --ca, --cert and --key"},
        {with({"sites", "--broker", "mqtt://198.18.1.1"}), "--broker 'mqtt://198.18.1.1'"},
        {with({"sites", "--broker", "mqtts://127.0.0.1"}), "is not a PEM certificate"},
        {{"sites", "--sites-config", config}, "'keep-alive' is not one of broker, ca, cert, key"},
        {{"sites", "--sites-config", (dir / "none.conf").string()}, "--sites-config '"},
        {{"sites", "--format", "xml", "--sites-config", config}, "--format 'xml'"},
    };
    for (const Case& c : cases) {
        testing_support::FakeDeviceLink link;
        std::ostringstream out;
        std::ostringstream err;
        PasswordSources passwords;
        passwords.environmentValue = "pw";
        CliContext context{link, out, err, passwords, [](std::uint32_t) {}};
        EXPECT_EQ(RunCli(c.args, context), 2) << c.args[0] << " " << c.args[1];
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(link.searches, 0);
        EXPECT_TRUE(link.sent.empty());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace ostrell::cli
