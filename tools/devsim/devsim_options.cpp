#include "devsim_options.h"

#include "discovery/login_text.h"
#include "discovery/protocol.h"
#include "option_help.h"
#include "option_table.h"
#include "platform/private_file.h"

namespace ostrell::devsim {
namespace {

using tool_options::OptionRow;
using tool_options::OptionValue;
using tool_options::UsageError;
using tool_options::ValueCompletion;
using tool_options::ValueKind;

// Where the help lines begin beside the options.
constexpr std::size_t kHelpColumn = 25;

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

constexpr OptionRow<CommandLine> kOptions[] = {
    {{.name = "--count",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "generate N devices (default 4)",
      .man = R"(.BI \-\-count " N"
Generate
.I N
devices (default 4): distinct MAC addresses (02:4F:53:...), English and Chinese
names, several models, firmware versions, DHCP states and ports.)",
      .section = "Devices:",
      .manSection = R"(Devices)"},
     [](OptionValue& v, CommandLine& c) {
         c.options.fleet.count = v.Number(100000);
         c.countGiven = true;
     }},
    {{.name = "--config",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "take the devices from a JSON file (see README.md)",
      .man = R"(.BI \-\-config " FILE"
Take the devices from a JSON file instead: an object whose
.B devices
array holds one object per device; every key is optional and falls back to the
generated value at that position.
Keys:
.BR name ", " name_hex ", " ip ", " mac ", " mask ", " gateway ", " dns1 ", "
.BR dns2 ", " dhcp ", " serial ", " model ", " firmware ", " release_date ", "
.BR activated ", " data_port ", " web_port ", " user ", " password ", " reply ", "
.BR delay_ms ", " jitter_ms ", " reply_size ", " ignores_commands ", " factory .
A device with
.B ignores_commands
set to 1 takes commands with the right login and changes nothing.
A file larger than 16 MiB is refused.
Excludes
.BR \-\-count .)",
      .completion = ValueCompletion::Files,
      .words = "@(json|JSON)"},
     [](OptionValue& v, CommandLine& c) { c.options.configPath = v.Text(); }},
    {{.name = "--id-base",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "first identity number: keeps MACs distinct across simulators",
      .man = R"(.BI \-\-id\-base " N"
First identity number; keeps MAC addresses distinct between simulators.)"},
     [](OptionValue& v, CommandLine& c) { c.options.fleet.idBase = v.Number(0xFFFFFF); }},
    {{.name = "--ip-base",
      .value = ValueKind::Required,
      .valueName = "A.B.C.D",
      .help = "address stated by the first device (default: this host's)",
      .man = R"(.BI \-\-ip\-base " A.B.C.D"
Address stated by the first device (default: this host's own).)"},
     [](OptionValue& v, CommandLine& c) {
         const auto address = ParseDottedAddress(v.Text());
         if (!address) {
             v.Refuse("needs a dotted IPv4 address");
         }
         c.options.fleet.ipBase = *address;
         c.options.ipBaseGiven = true;
     }},
    {{.name = "--user",
      .value = ValueKind::Required,
      .valueName = "NAME",
      .help = "user name of generated devices (default admin)",
      .man = R"(.BI \-\-user " NAME"
User name of generated devices (default
.BR admin ).)"},
     [](OptionValue& v, CommandLine& c) { c.options.fleet.userName = v.Text(); }},
    {{.name = "--password",
      .value = ValueKind::Required,
      .valueName = "TEXT",
      .help = R"(password of generated devices (default ruvek); visible to
other users of this machine, so prefer:)",
      .man = R"(.BI \-\-password " TEXT"
Password of generated devices (default
.BR ruvek ).
Other users of the machine can read it on the command line, so prefer:)"},
     [](OptionValue& v, CommandLine& c) { c.password = v.Text(); }},
    {{.name = "--password-file",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = R"(the password is the file's first line
(else $OSTRELL_DEVSIM_PASSWORD, else the default))",
      .man = R"(.BI \-\-password\-file " FILE"
The password is the file's first line.
Without either option the password comes from
.BR OSTRELL_DEVSIM_PASSWORD ,
else the default applies.)",
      .completion = ValueCompletion::Files},
     [](OptionValue& v, CommandLine& c) { c.passwordFile = v.Text(); }},
    {{.name = "--reserved-pattern",
      .help = "fill reserved bytes with a non-zero pattern",
      .man = R"(.B \-\-reserved\-pattern
Fill reserved bytes of the replies with a non\-zero pattern.)"},
     [](OptionValue&, CommandLine& c) { c.options.fleet.reservedPattern = true; }},
    {{.name = "--reply",
      .value = ValueKind::Required,
      .valueName = "unicast|broadcast",
      .help = " answer to the searcher, or to 255.255.255.255 (default unicast)",
      .man = R"(.BR \-\-reply " unicast" | broadcast
Answer to the searcher (default) or to 255.255.255.255.)",
      .completion = ValueCompletion::Words,
      .words = "unicast broadcast",
      .section = "Answers:",
      .manSection = R"(Answers)"},
     [](OptionValue& v, CommandLine& c) {
         const std::string& mode = v.Text();
         if (mode != "unicast" && mode != "broadcast") {
             v.Refuse("takes unicast or broadcast");
         }
         c.options.fleet.replyMode =
             mode == "broadcast" ? ReplyMode::Broadcast : ReplyMode::Unicast;
     }},
    {{.name = "--delay-ms",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "every device answers N ms after the request",
      .man = R"(.BI \-\-delay\-ms " N"
Every device answers
.I N
milliseconds after the request.)"},
     [](OptionValue& v, CommandLine& c) { c.options.fleet.delayMs = v.Number(60000); }},
    {{.name = "--jitter-ms",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "plus a random 0..N ms per device",
      .man = R"(.BI \-\-jitter\-ms " N"
Plus a random 0 to
.I N
milliseconds per device.)"},
     [](OptionValue& v, CommandLine& c) { c.options.fleet.jitterMs = v.Number(60000); }},
    {{.name = "--seed",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "seed of that randomness (default 1)",
      .man = R"(.BI \-\-seed " N"
Seed of that randomness (default 1).)"},
     [](OptionValue& v, CommandLine& c) { c.options.simulator.seed = v.Number(0xFFFFFFFFu); }},
    {{.name = "--reboot-silence-ms",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "a rebooted device is silent this long (default 5000)",
      .man = R"(.BI \-\-reboot\-silence\-ms " N"
A rebooted device is silent this long (default 5000).)"},
     [](OptionValue& v, CommandLine& c) {
         c.options.simulator.rebootSilence = Milliseconds(v, 600000);
     }},
    {{.name = "--burst",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "N more devices that answer at once, back to back",
      .man = R"(.BI \-\-burst " N"
.I N
more devices that answer at once, back to back (for example 600 for a full
result buffer).)"},
     [](OptionValue& v, CommandLine& c) { c.options.fleet.burst = v.Number(100000); }},
    {{.name = "--duplicate-mac",
      .help = "a device with the first device's MAC but another address",
      .man = R"(.B \-\-duplicate\-mac
A device with the first device's MAC address but another address.)",
      .section = "Hostile devices and datagrams, for tests (each adds devices after the others):",
      .manSection = R"("Hostile devices and datagrams"
For receiver tests; each adds devices after the others.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.duplicateMac = true; }},
    {{.name = "--empty-mac",
      .help = "two devices whose MAC text is empty",
      .man = R"(.B \-\-empty\-mac
Two devices whose MAC text is empty.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.emptyMac = true; }},
    {{.name = "--size",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "a device whose reply is N bytes long instead of 736",
      .man = R"(.BI \-\-size " N"
A device whose reply is
.I N
bytes long instead of 736.)"},
     [](OptionValue& v, CommandLine& c) { c.options.hostile.replySize = v.Number(8192); }},
    {{.name = "--bad-magic",
      .help = R"(a device whose reply starts with "TCCI")",
      .man = R"(.B \-\-bad\-magic
A device whose reply starts with the wrong magic.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.badMagic = true; }},
    {{.name = "--bad-command",
      .help = "a device whose reply carries command word 0x00010001",
      .man = R"(.B \-\-bad\-command
A device whose reply carries the wrong command word.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.badCommand = true; }},
    {{.name = "--name-32-no-nul",
      .help = "a device whose UTF-8 name fills all 32 bytes, no NUL",
      .man = R"(.B \-\-name\-32\-no\-nul
A device whose UTF\-8 name fills all 32 bytes without a terminating NUL.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.name32NoNul = true; }},
    {{.name = "--broken-utf8",
      .help = "a device whose name is not valid UTF-8",
      .man = R"(.B \-\-broken\-utf8
A device whose name is not valid UTF\-8.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.brokenUtf8 = true; }},
    {{.name = "--control-texts",
      .help = R"(a device whose name, model and subnet mask carry terminal
control sequences (C0, C1, DEL); the mask is no address)",
      .man = R"(.B \-\-control\-texts
A device whose name, model and subnet mask carry terminal control sequences
(C0, C1, DEL); the mask is no address.)"},
     [](OptionValue&, CommandLine& c) { c.options.hostile.controlTexts = true; }},
    {{.name = "--send-empty-datagram",
      .help = "after answering a search, send the searcher an empty datagram",
      .man = R"(.B \-\-send\-empty\-datagram
After answering a search, send the searcher an empty datagram.)"},
     [](OptionValue&, CommandLine& c) { c.options.simulator.sendEmptyDatagram = true; }},
    {{.name = "--empty-delay-ms",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "... N ms after the last reply",
      .man = R"(.BI \-\-empty\-delay\-ms " N"
\&... that many milliseconds after the last reply.)"},
     [](OptionValue& v, CommandLine& c) {
         c.options.simulator.emptyDelay = Milliseconds(v, 60000);
     }},
    {{.name = "--stray-empty-every-ms",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = R"(
after each search request, send the searcher an empty
datagram every N ms for 3 s, as a noisy host might)",
      .man = R"(.BI \-\-stray\-empty\-every\-ms " N"
After each search request, send the searcher an empty datagram every N
milliseconds for 3 seconds, as a noisy host might.)"},
     [](OptionValue& v, CommandLine& c) {
         c.options.simulator.strayEmptyEvery = Milliseconds(v, 60000, 1);
     }},
    {{.name = "--record",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = R"(one JSON line per received datagram (kind, raw hex,
accepted or why not); holds credentials, mode 0600)",
      .man = R"(.BI \-\-record " FILE"
Write one JSON line per received datagram (the file starts empty): kind, raw bytes in hex, accepted
or why not.
The bytes include credentials, so the file is created with mode 0600.)",
      .completion = ValueCompletion::Files,
      .section = "Output:",
      .manSection = R"(Output)"},
     [](OptionValue& v, CommandLine& c) { c.options.simulator.recordPath = v.Text(); }},
    {{.name = "--ready-file",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "written once the simulator listens",
      .man = R"(.BI \-\-ready\-file " FILE"
Written once the simulator listens.)",
      .completion = ValueCompletion::Files},
     [](OptionValue& v, CommandLine& c) { c.options.simulator.readyPath = v.Text(); }},
    {{.name = "--quiet",
      .help = "no line per received datagram on standard output",
      .man = R"(.B \-\-quiet
No line per received datagram on standard output.)"},
     [](OptionValue&, CommandLine& c) { c.options.quiet = true; }},
    {{.name = "--allow-host-network",
      .help = R"(run outside a named network namespace; by default the
simulator runs only inside one (as scripts/lab.sh makes
them), away from real networks)",
      .man = R"(.B \-\-allow\-host\-network
Run outside a named network namespace.
Only for a network namespace made otherwise, such as one from
.BR "unshare \-\-net" .)",
      .section = "Safety:",
      .manSection = R"(Safety)"},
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

std::vector<tool_options::Option> DevsimOptionRows()
{
    return tool_options::Options<CommandLine>(kOptions);
}

std::string DevsimUsage()
{
    return R"(Usage: ostrell-devsim [OPTIONS]
Simulates network devices behind this host's interfaces: answers searches on
UDP port 16258 and acts on set-network, factory-reset and reboot commands whose
target MAC, user name and password match a device. Stops on SIGINT/SIGTERM.
)" + tool_options::OptionHelp(DevsimOptionRows(), kHelpColumn) +
           R"(
  -h, --help             print this help and stop
  --version              print the version and stop
)";
}

} // namespace ostrell::devsim
