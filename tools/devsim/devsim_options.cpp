#include "devsim_options.h"

#include <charconv>
#include <fstream>

namespace ostrell::devsim {
namespace {

struct UsageError
{
    std::string message;
};

class ArgumentReader
{
public:
    explicit ArgumentReader(std::span<const std::string> arguments) : m_arguments(arguments) {}

    bool Done() const { return m_next >= m_arguments.size(); }
    const std::string& Take() { return m_arguments[m_next++]; }
    const std::string& Value(const std::string& option)
    {
        if (Done()) {
            throw UsageError{option + " needs a value"};
        }
        return Take();
    }
    std::uint32_t Number(const std::string& option, std::uint32_t max)
    {
        const std::string& text = Value(option);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value > max) {
            throw UsageError{option + " needs a whole number from 0 to " + std::to_string(max)};
        }
        return value;
    }

private:
    std::span<const std::string> m_arguments;
    std::size_t m_next = 0;
};

std::string FirstLineOf(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        throw UsageError{"cannot read a password from " + path};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

ParsedOptions ParseDevsimOptions(std::span<const std::string> arguments,
                                 const EnvironmentLookup& environment)
{
    ParsedOptions parsed;
    DevsimOptions options;
    options.fleet.count = 4;
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
    bool countGiven = false;
    ArgumentReader reader(arguments);
    try {
        while (!reader.Done()) {
            const std::string& option = reader.Take();
            if (option == "-h" || option == "--help") {
                parsed.help = true;
                return parsed;
            } else if (option == "--version") {
                parsed.version = true;
                return parsed;
            } else if (option == "--count") {
                options.fleet.count = reader.Number(option, 100000);
                countGiven = true;
            } else if (option == "--config") {
                options.configPath = reader.Value(option);
            } else if (option == "--id-base") {
                options.fleet.idBase = reader.Number(option, 0xFFFFFF);
            } else if (option == "--ip-base") {
                const auto address = ParseDottedAddress(reader.Value(option));
                if (!address) {
                    throw UsageError{"--ip-base needs a dotted IPv4 address"};
                }
                options.fleet.ipBase = *address;
                options.ipBaseGiven = true;
            } else if (option == "--reply") {
                const std::string& mode = reader.Value(option);
                if (mode != "unicast" && mode != "broadcast") {
                    throw UsageError{"--reply takes unicast or broadcast"};
                }
                options.fleet.replyMode =
                    mode == "broadcast" ? ReplyMode::Broadcast : ReplyMode::Unicast;
            } else if (option == "--delay-ms") {
                options.fleet.delayMs = reader.Number(option, 60000);
            } else if (option == "--jitter-ms") {
                options.fleet.jitterMs = reader.Number(option, 60000);
            } else if (option == "--seed") {
                options.seed = reader.Number(option, 0xFFFFFFFFu);
            } else if (option == "--reboot-silence-ms") {
                options.rebootSilence = std::chrono::milliseconds(reader.Number(option, 600000));
            } else if (option == "--user") {
                options.fleet.userName = reader.Value(option);
            } else if (option == "--password") {
                password = reader.Value(option);
            } else if (option == "--password-file") {
                passwordFile = reader.Value(option);
            } else if (option == "--record") {
                options.recordPath = reader.Value(option);
            } else if (option == "--ready-file") {
                options.readyPath = reader.Value(option);
            } else if (option == "--reserved-pattern") {
                options.fleet.reservedPattern = true;
            } else if (option == "--burst") {
                options.fleet.burst = reader.Number(option, 100000);
            } else if (option == "--duplicate-mac") {
                options.hostile.duplicateMac = true;
            } else if (option == "--empty-mac") {
                options.hostile.emptyMac = true;
            } else if (option == "--size") {
                options.hostile.replySize = reader.Number(option, 8192);
            } else if (option == "--bad-magic") {
                options.hostile.badMagic = true;
            } else if (option == "--bad-command") {
                options.hostile.badCommand = true;
            } else if (option == "--name-32-no-nul") {
                options.hostile.name32NoNul = true;
            } else if (option == "--broken-utf8") {
                options.hostile.brokenUtf8 = true;
            } else if (option == "--control-texts") {
                options.hostile.controlTexts = true;
            } else if (option == "--stray-empty-every-ms") {
                const std::uint32_t every = reader.Number(option, 60000);
                if (every == 0) {
                    throw UsageError{option + " needs a whole number from 1 to 60000"};
                }
                options.strayEmptyEvery = std::chrono::milliseconds(every);
            } else if (option == "--send-empty-datagram") {
                options.sendEmptyDatagram = true;
            } else if (option == "--empty-delay-ms") {
                options.emptyDelay = std::chrono::milliseconds(reader.Number(option, 60000));
            } else if (option == "--quiet") {
                options.quiet = true;
            } else if (option == "--allow-host-network") {
                options.allowHostNetwork = true;
            } else {
                throw UsageError{"unknown option " + option};
            }
        }
        if (options.configPath && countGiven) {
            throw UsageError{"--count and --config exclude each other"};
        }
        if (password) {
            options.fleet.password = *password;
        } else if (passwordFile) {
            options.fleet.password = FirstLineOf(*passwordFile);
        } else if (auto fromEnvironment = environment(kPasswordEnvironment)) {
            options.fleet.password = *fromEnvironment;
        }
        // The login fields hold 15 characters; a longer secret could never match.
        if (options.fleet.userName.empty() ||
            options.fleet.userName.size() > kMaxCredentialLength) {
            throw UsageError{"--user needs 1 to 15 characters"};
        }
        if (options.fleet.password.size() > kMaxCredentialLength) {
            throw UsageError{"the password may have at most 15 characters"};
        }
    } catch (const UsageError& failure) {
        parsed.error = failure.message;
        return parsed;
    }
    parsed.options = std::move(options);
    return parsed;
}

std::string DevsimUsage()
{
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
