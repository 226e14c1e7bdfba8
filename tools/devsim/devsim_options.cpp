/*
 * Turns the command line into DevsimOptions, or into a help, version or error result. The option
 * table stores each value in a CommandLine as the words are read; what depends on several options
 * is settled afterwards, so their order on the command line does not matter. That second step
 * rejects --count with --config, picks the password source and checks the login. Its helpers
 * report failures by throwing UsageError, which ParseDevsimOptions turns into the error text of
 * its result.
 */
#include "devsim_options.h"

#include "discovery/login_text.h"
#include "discovery/protocol.h"
#include "option_table.h"
#include "platform/private_file.h"

namespace ostrell::devsim {
namespace {

using tool_options::OptionRow;
using tool_options::OptionValue;
using tool_options::UsageError;

// What the command line gives: the options, and what is settled only once
// every word is read.
struct CommandLine
{
    DevsimOptions options;
    // The password and its file stay apart from the options until all words are read, because the
    // choice between them depends on which were given, not on which came last.
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
    // Needed because the default count is already in the options: a count of 4 alone does not tell
    // whether --count was given.
    bool countGiven = false;
};

// The bounds are in milliseconds and inclusive by their use here: a maximum of 600000 allows ten
// minutes. Without a minimum, zero is accepted, which suits delays.
std::chrono::milliseconds Milliseconds(OptionValue& value, std::uint32_t max, std::uint32_t min = 0)
{
    return std::chrono::milliseconds(value.Number(max, min));
}

// Each row pairs an option word with a function that checks the value and stores it. The functions
// capture nothing, so whatever they set must go through the CommandLine they are handed. Rows that
// leave the OptionValue unnamed are plain switches: they read no value and just set a flag.
constexpr OptionRow<CommandLine> kOptions[] = {
    {"--count",
     [](OptionValue& v, CommandLine& c) {
         c.options.fleet.count = v.Number(100000);
         c.countGiven = true;
     }},
    {"--config", [](OptionValue& v, CommandLine& c) { c.options.configPath = v.Text(); }},
    {"--id-base",
     [](OptionValue& v, CommandLine& c) { c.options.fleet.idBase = v.Number(0xFFFFFF); }},
    {"--ip-base",
     [](OptionValue& v, CommandLine& c) {
         // The address is used right after this check, so the code relies on Refuse not returning;
         // an empty result must not reach the dereference.
         const auto address = ParseDottedAddress(v.Text());
         if (!address) {
             v.Refuse("needs a dotted IPv4 address");
         }
         c.options.fleet.ipBase = *address;
         c.options.ipBaseGiven = true;
     }},
    {"--reply",
     [](OptionValue& v, CommandLine& c) {
         const std::string& mode = v.Text();
         // Both words are tested here because the assignment below takes anything other than
         // broadcast as unicast; a misspelt mode would otherwise pass unnoticed.
         if (mode != "unicast" && mode != "broadcast") {
             v.Refuse("takes unicast or broadcast");
         }
         c.options.fleet.replyMode =
             mode == "broadcast" ? ReplyMode::Broadcast : ReplyMode::Unicast;
     }},
    {"--delay-ms",
     [](OptionValue& v, CommandLine& c) { c.options.fleet.delayMs = v.Number(60000); }},
    {"--jitter-ms",
     [](OptionValue& v, CommandLine& c) { c.options.fleet.jitterMs = v.Number(60000); }},
    {"--seed",
     [](OptionValue& v, CommandLine& c) { c.options.simulator.seed = v.Number(0xFFFFFFFFu); }},
    {"--reboot-silence-ms",
     [](OptionValue& v, CommandLine& c) {
         c.options.simulator.rebootSilence = Milliseconds(v, 600000);
     }},
    {"--user", [](OptionValue& v, CommandLine& c) { c.options.fleet.userName = v.Text(); }},
    {"--password", [](OptionValue& v, CommandLine& c) { c.password = v.Text(); }},
    {"--password-file", [](OptionValue& v, CommandLine& c) { c.passwordFile = v.Text(); }},
    {"--record", [](OptionValue& v, CommandLine& c) { c.options.simulator.recordPath = v.Text(); }},
    {"--ready-file",
     [](OptionValue& v, CommandLine& c) { c.options.simulator.readyPath = v.Text(); }},
    {"--reserved-pattern",
     [](OptionValue&, CommandLine& c) { c.options.fleet.reservedPattern = true; }},
    {"--burst", [](OptionValue& v, CommandLine& c) { c.options.fleet.burst = v.Number(100000); }},
    {"--duplicate-mac",
     [](OptionValue&, CommandLine& c) { c.options.hostile.duplicateMac = true; }},
    {"--empty-mac", [](OptionValue&, CommandLine& c) { c.options.hostile.emptyMac = true; }},
    {"--size",
     [](OptionValue& v, CommandLine& c) { c.options.hostile.replySize = v.Number(8192); }},
    {"--bad-magic", [](OptionValue&, CommandLine& c) { c.options.hostile.badMagic = true; }},
    {"--bad-command", [](OptionValue&, CommandLine& c) { c.options.hostile.badCommand = true; }},
    {"--name-32-no-nul",
     [](OptionValue&, CommandLine& c) { c.options.hostile.name32NoNul = true; }},
    {"--broken-utf8", [](OptionValue&, CommandLine& c) { c.options.hostile.brokenUtf8 = true; }},
    {"--control-texts",
     [](OptionValue&, CommandLine& c) { c.options.hostile.controlTexts = true; }},
    {"--stray-empty-every-ms",
     [](OptionValue& v, CommandLine& c) {
         // The minimum of 1 refuses an interval of zero, which the one-off delays accept.
         c.options.simulator.strayEmptyEvery = Milliseconds(v, 60000, 1);
     }},
    {"--send-empty-datagram",
     [](OptionValue&, CommandLine& c) { c.options.simulator.sendEmptyDatagram = true; }},
    {"--empty-delay-ms",
     [](OptionValue& v, CommandLine& c) {
         c.options.simulator.emptyDelay = Milliseconds(v, 60000);
     }},
    {"--quiet", [](OptionValue&, CommandLine& c) { c.options.quiet = true; }},
    {"--allow-host-network",
     [](OptionValue&, CommandLine& c) { c.options.allowHostNetwork = true; }},
};

// The first line of a password file, read with the bound of every file that
// holds one secret.
std::string FirstLineOf(const std::string& path)
{
    std::string error;
    const auto read = platform::ReadFileBounded(path, platform::kMaxSecretFileBytes, error);
    // An empty file is refused like an unreadable one, but has no system error to add, so the
    // message ends after the path. A file with just a line break is not empty and gives an empty
    // password.
    if (!read || read->content.empty()) {
        throw UsageError{"cannot read a password from " + path + (read ? "" : ": " + error)};
    }
    const std::size_t end = read->content.find('\n');
    // The file's size alone is no fault: a large file is fine if its first line ends within the
    // bytes read. Without a line break in them, the line was cut off, and using the part that was
    // read would give a wrong password.
    if (end == std::string::npos && read->tooLarge) {
        throw UsageError{"the first line of " + path + " is longer than " +
                         std::to_string(platform::kMaxSecretFileBytes) + " bytes"};
    }
    // Without a line break, end is npos and substr takes the whole content, so the last line need
    // not be terminated.
    std::string line = read->content.substr(0, end);
    // Files with CRLF line ends leave a carriage return on the line: "abc\r\n" gives "abc". Only
    // one is removed, and blanks stay part of the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The login fields hold 15 characters (the one rule of login texts); a longer
// secret could never match, and devices take no empty user name.
void CheckLogin(const FleetOptions& fleet)
{
    const std::string limit = std::to_string(kMaxCredentialLength);
    // CheckLoginText yields a value only for a faulty text. The user name needs the extra test for
    // emptiness, and all its faults share one message; the password's faults are told apart below.
    if (fleet.userName.empty() || CheckLoginText(fleet.userName)) {
        throw UsageError{"--user needs 1 to " + limit + " characters"};
    }
    if (const auto fault = CheckLoginText(fleet.password)) {
        throw UsageError{*fault == LoginTextFault::ContainsNul
                             ? "the password may not hold a NUL byte"
                             : "the password may have at most " + limit + " characters"};
    }
}

} // namespace

// Exactly one outcome is meant for the caller: options is filled only when neither help, version
// nor an error ended the parsing. The environment comes in as a function, so a caller can supply
// its own values in place of the process environment.
ParsedOptions ParseDevsimOptions(std::span<const std::string> arguments,
                                 const EnvironmentLookup& environment)
{
    ParsedOptions parsed;
    CommandLine line;
    // Set before the options are read, so that --count replaces it. The usage text states the same
    // default and has to change with it.
    line.options.fleet.count = 4;
    const auto outcome = tool_options::ReadOptions<CommandLine>(
        arguments, kOptions, line, tool_options::VersionOption::Offered);
    parsed.help = outcome.help;
    parsed.version = outcome.version;
    parsed.error = outcome.error;
    // Returning here skips the password sources and the login check, so asking for help does not
    // open a password file.
    if (parsed.help || parsed.version || !parsed.error.empty()) {
        return parsed;
    }
    DevsimOptions& options = line.options;
    try {
        // With --config the number of devices comes from the list in the file, so a count beside
        // it would contradict it.
        if (options.configPath && line.countGiven) {
            throw UsageError{"--count and --config exclude each other"};
        }
        // The first source present wins: --password, then the file, then the environment, then the
        // default already in the options. With --password given, a --password-file is not even
        // opened. A variable that the lookup returns as set but empty still replaces the default.
        if (line.password) {
            options.fleet.password = *line.password;
        } else if (line.passwordFile) {
            options.fleet.password = FirstLineOf(*line.passwordFile);
        } else if (auto fromEnvironment = environment(kPasswordEnvironment)) {
            options.fleet.password = *fromEnvironment;
        }
        // This runs after the choice of source, so a password from any of them is held to the same
        // limits. It also applies with --config, where these values are the defaults of the listed
        // devices.
        CheckLogin(options.fleet);
    } catch (const UsageError& failure) {
        parsed.error = failure.message;
        return parsed;
    }
    // options refers into the local line, which ends with this function, so its content can be
    // moved out.
    parsed.options = std::move(options);
    return parsed;
}

std::string DevsimUsage()
{
    // A raw string is printed as it is laid out here, line breaks and indentation included. A
    // closing parenthesis directly followed by a double quote would end it early. Option names,
    // defaults and limits are plain text, so a change in the table above has to be repeated here.
    return R"(Usage: ostrell-devsim [OPTIONS]
Simulates network devices behind this host's interfaces: answers searches on
UDP port 16258 and acts on set-network, factory-reset and reboot commands whose
target MAC, user name and password match a device. Stops on SIGINT/SIGTERM.

Devices:
  --count N              generate N devices (default 4)
  --config FILE          take the devices from a JSON file (see README.md)
  --id-base N            first identity number: keeps MACs distinct across simulators
  --ip-base A.B.C.D      address stated by the first device (default: this host's)
  --user NAME            user name of generated devices (default admin)
  --password TEXT        password of generated devices (default ruvek); visible to
                         other users of this machine, so prefer:
  --password-file FILE   the password is the file's first line
                         (else $OSTRELL_DEVSIM_PASSWORD, else the default)
  --reserved-pattern     fill reserved bytes with a non-zero pattern

Answers:
  --reply unicast|broadcast   answer to the searcher, or to 255.255.255.255 (default unicast)
  --delay-ms N           every device answers N ms after the request
  --jitter-ms N          plus a random 0..N ms per device
  --seed N               seed of that randomness (default 1)
  --reboot-silence-ms N  a rebooted device is silent this long (default 5000)
  --burst N              N more devices that answer at once, back to back

Hostile devices and datagrams, for tests (each adds devices after the others):
  --duplicate-mac        a device with the first device's MAC but another address
  --empty-mac            two devices whose MAC text is empty
  --size N               a device whose reply is N bytes long instead of 736
  --bad-magic            a device whose reply starts with "TCCI"
  --bad-command          a device whose reply carries command word 0x00010001
  --name-32-no-nul       a device whose UTF-8 name fills all 32 bytes, no NUL
  --broken-utf8          a device whose name is not valid UTF-8
  --control-texts        a device whose name, model and subnet mask carry terminal
                         control sequences (C0, C1, DEL); the mask is no address
  --send-empty-datagram  after answering a search, send the searcher an empty datagram
  --empty-delay-ms N     ... N ms after the last reply
  --stray-empty-every-ms N
                         after each search request, send the searcher an empty
                         datagram every N ms for 3 s, as a noisy host might

Output:
  --record FILE          one JSON line per received datagram (kind, raw hex,
                         accepted or why not); holds credentials, mode 0600
  --ready-file FILE      written once the simulator listens
  --quiet                no line per received datagram on standard output

Safety:
  --allow-host-network   run outside a named network namespace; by default the
                         simulator runs only inside one (as scripts/lab.sh makes
                         them), away from real networks

  -h, --help             print this help and stop
  --version              print the version and stop
)";
}

} // namespace ostrell::devsim
