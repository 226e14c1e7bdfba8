// ostrell-cli's live side in the network lab: JSON lines read while the
// window still runs, a closed pipe, searches ended by --mac/--count, watch
// against simulators started, changed and stopped between its searches, and
// --confirm with a device that obeys, one that ignores and one that reboots
// slowly.
#include "cli_lab_fixture.h"
#include "live_program.h"

#include <chrono>
#include <csignal>

namespace ostrell::cli::lab {
namespace {

using namespace std::chrono_literals;
using testing_support::LiveProgram;

// The three extra addresses must differ from the fixture's own, because the tests tell devices
// apart by MAC alone.
constexpr const char* kIgnores = "02:00:00:00:00:21";
constexpr const char* kSlow = "02:00:00:00:00:22";
constexpr const char* kLate = "02:00:00:00:00:23";

// Adds a second simulator and a still-running ostrell-cli to the fixture. A simulator belongs to
// the test body that starts it, so it is already stopped when TearDown removes its configuration
// file.
class CliLiveLabTest : public CliLabTest
{
protected:
    // A second simulator beside the fixture's, on another device of segment A.
    std::unique_ptr<DevSim> StartExtra(const nlohmann::json& devices,
                                       std::vector<std::string> options = {})
    {
        // A new path for each call lets one test start several simulators without sharing a
        // configuration.
        const std::filesystem::path path = UniqueTempPath("ostrell-cli-extra");
        // Noted before the file is written, so that TearDown removes it even if a later step here
        // fails.
        m_extraConfigs.push_back(path);
        nlohmann::json config = nlohmann::json::object();
        config["devices"] = devices;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the simulator is started on it.
        std::ofstream(path) << config.dump();
        options.insert(options.end(), {"--config", DevSimPath(path), "--quiet"});
        // The test needs a lab with at least two device namespaces; at() throws when there is only
        // one.
        auto sim = std::make_unique<DevSim>(LabEnv::ADeviceNamespaces().at(1), options);
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(sim->Running()) << sim->Output();
        return sim;
    }

    // Gives the device the same password that Live passes to the program, so commands sent to it
    // can carry the right one.
    static nlohmann::json Device(const char* mac, const char* ip)
    {
        return {{"mac", mac},
                {"ip", ip},
                {"mask", "255.255.255.0"},
                {"gateway", "198.18.1.1"},
                {"password", kPassword},
                {"dhcp", 0}};
    }

    LiveProgram Live(const std::vector<std::string>& arguments)
    {
        // The password travels in the environment and so never shows up among the arguments.
        return LiveProgram(LabEnv::BinDir() + "/ostrell-cli", arguments,
                           {"LANG=C.UTF-8", std::string("OSTRELL_PASSWORD=") + kPassword});
    }

    void TearDown() override
    {
        for (const auto& path : m_extraConfigs) {
            std::filesystem::remove(path);
        }
        CliLabTest::TearDown();
    }

    std::vector<std::filesystem::path> m_extraConfigs;
};

// Reads the lines as they come, then compares them with what a separate search in the JSON format
// lists. The time limits prove both halves of the name: a first line before 2.8 s, and an exit no
// earlier than about the end of the 3 s window.
TEST_F(CliLiveLabTest, JsonLinesArriveWhileTheWindowRunsAndEndAsTheJsonFormat)
{
    LiveProgram program =
        Live({"search", "--interface", LabEnv::AAddress(), "--wait", "3000", "--format", "jsonl"});
    ASSERT_TRUE(program.Started());
    std::vector<std::string> lines;
    // The window is three seconds from after the start; the devices answer
    // at once. The bound leaves room for a loaded machine.
    if (auto first = program.ReadLine(2800ms)) {
        EXPECT_LT(program.Elapsed(), 2800ms);
        lines.push_back(*first);
    }
    // Goes on until ReadLine has no further line to give, so lines printed late in the window are
    // collected too.
    while (auto line = program.ReadLine(5000ms)) {
        lines.push_back(*line);
    }
    EXPECT_EQ(program.Wait(5000ms), 0) << program.Errors();
    // 100 ms short of the 3000 ms window, to allow for small differences in timing.
    EXPECT_GE(program.Elapsed(), 2900ms);
    EXPECT_EQ(program.Errors(), "");

    // Keyed by MAC, so a later line for the same device replaces the earlier one and only the last
    // state is compared.
    std::map<std::string, nlohmann::json> last;
    for (const std::string& line : lines) {
        const nlohmann::json device = nlohmann::json::parse(line); // throws when not JSON
        last[device.at("mac").get<std::string>()] = device;
    }
    EXPECT_EQ(last, SearchJson());
}

// The fixture's devices supply the first line, after which the reading end is closed. The late
// device answers about one second into the search, and writing its line is what meets the closed
// pipe. The program has to end with status 0 and no message, before 2.8 s of its 3 s window have
// passed.
TEST_F(CliLiveLabTest, AClosedPipeEndsTheSearchQuietly)
{
    // A device that answers a second late writes to the closed pipe.
    const auto late =
        StartExtra(nlohmann::json::array({Device(kLate, "198.18.1.80")}), {"--delay-ms", "1000"});
    LiveProgram program =
        Live({"search", "--interface", LabEnv::AAddress(), "--wait", "3000", "--format", "jsonl"});
    ASSERT_TRUE(program.ReadLine(2500ms));
    program.CloseOutput();
    EXPECT_EQ(program.Wait(5000ms), 0);
    // Before the window's end.
    EXPECT_LT(program.Elapsed(), 2800ms);
    EXPECT_EQ(program.Errors(), "");
}

// Each case runs the program to its end and times it. A search whose devices all answered must
// return in under 2.5 s with status 0; one that still lacks a device must use its 3 s window and
// return 1 with a message.
TEST_F(CliLiveLabTest, MacAndCountEndTheSearchAsSoonAsTheirDevicesAnswered)
{
    struct Case
    {
        std::vector<std::string> options;
        int status;
        bool early;
    };
    // The fixture has three devices, so a count of 3 can be met and a count of 4 cannot. The
    // address ending in 99 belongs to none of them, so naming it keeps the search open although
    // kMac1 answers.
    const std::vector<Case> cases = {
        {{"--mac", kMac2}, 0, true},
        {{"--mac", std::string(kMac3) + "," + kMac1, "--format", "json"}, 0, true},
        {{"--count", "3", "--format", "jsonl"}, 0, true},
        {{"--mac", std::string(kMac1) + ",02:00:00:00:00:99"}, 1, false},
        {{"--count", "4", "--format", "csv"}, 1, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search", "--interface", LabEnv::AAddress(), "--wait",
                                         "3000"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // Cli returns only after the program has ended, so the time taken includes starting and
        // leaving it.
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult result = Cli(args);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.options) << result.err;
        if (c.early) {
            EXPECT_LT(took, 2500ms) << testing::PrintToString(c.options);
        } else {
            EXPECT_GE(took, 2900ms) << testing::PrintToString(c.options);
            EXPECT_NE(result.err.find("the window ended first"), std::string::npos) << result.err;
        }
    }
}

// Goes through one life of a device list in a fixed order: three joins at the start, one join, one
// change, one leave, then the interrupt. Each step waits for its event before the next begins, so
// an event that is repeated or out of order shows up as a mismatch.
TEST_F(CliLiveLabTest, WatchReportsEachJoinChangeAndLeaveOnceAndEndsOnInterrupt)
{
    LiveProgram watch = Live({"watch", "--interface", LabEnv::AAddress(), "--wait", "400",
                              "--every", "1", "--format", "jsonl"});
    std::vector<std::string> events;
    // Turns the next line into words that compare easily, such as "joined" and a MAC, with the
    // changes as JSON text if there are any. After 8 s without a line it returns "(none)" and
    // records nothing.
    const auto next = [&] {
        const auto line = watch.ReadLine(8000ms);
        if (!line) {
            return std::string("(none)");
        }
        const nlohmann::json event = nlohmann::json::parse(*line);
        std::string words =
            event.at("event").get<std::string>() + " " + event.at("mac").get<std::string>();
        if (event.contains("changes")) {
            words += " " + event.at("changes").dump();
        }
        events.push_back(words);
        return words;
    };
    // The first three devices may be reported in any order, so the returned words are dropped here
    // and the recorded ones compared after sorting.
    for (int i = 0; i < 3; ++i) {
        next();
    }
    auto extra = StartExtra(nlohmann::json::array({Device(kLate, "198.18.1.80")}));
    EXPECT_EQ(next(), std::string("joined ") + kLate);
    const ProcessResult set = Cli({"set", "--interface", LabEnv::AAddress(), "--wait", "400",
                                   "--mac", kMac2, "--ip", "198.18.1.77"});
    EXPECT_EQ(set.status, 0) << set.err;
    // The JSON library writes object keys in alphabetical order, so "new" comes before "old" and
    // the text can be compared as a whole.
    EXPECT_EQ(next(), std::string("changed ") + kMac2 +
                          R"( {"ip":{"new":"198.18.1.77","old":"198.18.1.51"}})");
    // Destroying the simulator silences its device, which is how a device leaves.
    extra.reset();
    // Two missed searches by default.
    EXPECT_EQ(next(), std::string("left ") + kLate);
    watch.Signal(SIGINT);
    // Reads the rest of the output after the interrupt; any line still there is an event that
    // nothing caused.
    while (watch.ReadLine(3000ms)) {
        ADD_FAILURE() << "an event after the last change";
    }
    EXPECT_EQ(watch.Wait(3000ms), 0) << watch.Errors();
    std::sort(events.begin(), events.begin() + 3);
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 3),
        (std::vector<std::string>{std::string("joined ") + kMac1, std::string("joined ") + kMac2,
                                  std::string("joined ") + kMac3}));
    EXPECT_EQ(watch.Errors(), "");
}

// Runs the confirming commands one after another against the same simulators, and checks the exit
// status, the last line printed and the time taken.
TEST_F(CliLiveLabTest, ConfirmWaitsForObeyingIgnoringAndSlowlyRebootingDevices)
{
    nlohmann::json ignores = Device(kIgnores, "198.18.1.81");
    ignores["ignores_commands"] = 1;
    // The silence after a reboot is set for the whole extra simulator. It lasts 2 s, between the 1
    // s and 10 s that the two reboot cases allow, so the same device fails one and passes the
    // other.
    const auto extra = StartExtra(nlohmann::json::array({ignores, Device(kSlow, "198.18.1.82")}),
                                  {"--reboot-silence-ms", "2000"});
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string last;
        // A confirmed change ends the wait well before its time is over; one
        // not confirmed takes its time (with room for a loaded machine).
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds below;
    };
    // The cases share state and run in this order: kMac1 is reset to factory settings before the
    // batch addresses it again. In the batch kIgnores alone does not obey, which is enough for
    // status 1.
    const std::vector<Case> cases = {
        {{"set", "--mac", kMac2, "--ip", "198.18.1.70", "--confirm", "5"},
         0,
         "confirmed",
         0ms,
         4500ms},
        {{"set", "--mac", kIgnores, "--ip", "198.18.1.71", "--confirm", "2"},
         1,
         "not confirmed within 2 s",
         2000ms,
         6000ms},
        // Silent for two seconds after the command.
        {{"reboot", "--mac", kSlow, "--confirm", "10"}, 0, "confirmed", 1500ms, 9000ms},
        {{"reboot", "--mac", kSlow, "--confirm", "1"},
         1,
         "not confirmed within 1 s",
         1000ms,
         5000ms},
        // The factory settings the window expects too (192.168.80.218, ...).
        {{"reset", "--mac", kMac1, "--confirm"}, 0, "confirmed", 0ms, 10000ms},
        {{"batch", "--mac", std::string(kMac1) + "," + kIgnores, "--dhcp", "--confirm", "3"},
         1,
         std::string(kIgnores) + ": not confirmed within 3 s",
         3000ms,
         12000ms},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // These follow the case's own arguments. The reset case ends with a bare --confirm, so
        // what comes next has to be an option and not a value.
        args.insert(args.end(), {"--interface", LabEnv::AAddress(), "--wait", "500"});
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult result = Cli(args);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.args) << result.err;
        // Drops the final newline so that the search below finds the start of the last line:
        // "a\nconfirmed\n" gives "confirmed". With a single line rfind returns npos, and npos + 1
        // is 0, so the whole text is taken. Empty output stays empty, as the length wraps round to
        // npos.
        const std::string out = result.out.substr(0, result.out.size() - 1);
        EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.last) << result.out;
        EXPECT_GE(took, c.atLeast) << testing::PrintToString(c.args);
        EXPECT_LT(took, c.below) << testing::PrintToString(c.args);
    }
}

} // namespace
} // namespace ostrell::cli::lab
