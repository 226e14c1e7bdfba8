#include "agent_options.h"

#include "option_help.h"
#include "option_table.h"
#include "platform/private_file.h"
#include "sites/site_topics.h"

namespace ostrell::agent {
namespace {

using tool_options::OptionRow;
using tool_options::OptionValue;
using tool_options::ValueCompletion;
using tool_options::ValueKind;

// Where the help lines begin beside the options.
constexpr std::size_t kHelpColumn = 22;

// Declared ahead because the table names it, while its body needs kConfigKeys, which is cut from
// the table.
void ReadConfig(OptionValue& value, AgentOptions& options);

constexpr OptionRow<AgentOptions> kOptions[] = {
    {{.name = "--broker",
      .value = ValueKind::Required,
      .valueName = "URL",
      .help = "mqtts://HOST[:PORT]; mqtt:// only to a loopback address",
      .man = R"(.BI \-\-broker " URL"
The broker:
.BI mqtts:// HOST\fR[\fB:\fIPORT\fR]
(port 8883 unless given; an IPv6 address in brackets).
Plain
.BI mqtt:// HOST
(port 1883) only to a loopback address, or with
.BR \-\-allow\-plaintext .)"},
     [](OptionValue& v, AgentOptions& o) { o.brokerText = v.Text(); }},
    {{.name = "--site",
      .value = ValueKind::Required,
      .valueName = "NAME",
      .help = "the site's name (no '/', '+', '#'; at most 64 bytes)",
      .man = R"(.BI \-\-site " NAME"
The site's name: at most 64 bytes of UTF\-8, without
.BR / ,
.BR + ,
.B #
or control characters.
Its topics are under
.BI ostrell/v1/ NAME /\fR,
and the agent's MQTT client id is
.BI ostrell\-agent\- NAME\fR.)"},
     [](OptionValue& v, AgentOptions& o) {
         o.site = v.Text();
         if (const auto fault = sites::NameFault(o.site)) {
             v.Refuse("'" + o.site + "' " + *fault);
         }
     }},
    {{.name = "--interface",
      .value = ValueKind::Required,
      .valueName = "ADDR",
      .help = "search on this IPv4 address, or 'all' (default: the first)",
      .man = R"(.BI \-\-interface " ADDR"
The IPv4 address of the local interface to search on, or
.B all
for every interface that is up (default: the host's first IPv4 address).)",
      .completion = ValueCompletion::Addresses},
     [](OptionValue& v, AgentOptions& o) { o.interfaceWord = v.Text(); }},
    {{.name = "--every",
      .value = ValueKind::Required,
      .valueName = "SECONDS",
      .help = "one search every so many seconds (default 10)",
      .man = R"(.BI \-\-every " SECONDS"
One search every so many seconds, 1 to 86400 (default 10).)"},
     [](OptionValue& v, AgentOptions& o) { o.everyS = v.Number(kMaxEveryS, 1); }},
    {{.name = "--missed",
      .value = ValueKind::Required,
      .valueName = "N",
      .help = "a device left after missing N searches (default 2)",
      .man = R"(.BI \-\-missed " N"
A device has left after missing
.I N
searches in a row, 1 to 1000 (default 2).)"},
     [](OptionValue& v, AgentOptions& o) { o.missed = v.Number(1000, 1); }},
    {{.name = "--keep-alive",
      .value = ValueKind::Required,
      .valueName = "S",
      .help = "MQTT keep-alive in seconds (default 10)",
      .man = R"(.BI \-\-keep\-alive " S"
The MQTT keep\-alive in seconds, 2 to 3600 (default 10): the broker gives the
agent up, and publishes its will, after about one and a half of them without
a word.)"},
     [](OptionValue& v, AgentOptions& o) { o.keepAliveS = v.Number(3600, 2); }},
    {{.name = "--ca",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "the CA that signed the broker's certificate",
      .man = R"(.BI \-\-ca " FILE"
The certificate of the CA that signed the broker's certificate.)",
      .completion = ValueCompletion::Files},
     [](OptionValue& v, AgentOptions& o) { o.tls.caFile = v.Text(); }},
    {{.name = "--cert",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "this agent's certificate (its name is the site's)",
      .man = R"(.BI \-\-cert " FILE"
This agent's certificate; the broker takes its name as the agent's user name,
which its ACL ties to the site.)",
      .completion = ValueCompletion::Files},
     [](OptionValue& v, AgentOptions& o) { o.tls.certFile = v.Text(); }},
    {{.name = "--key",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "this agent's private key",
      .man = R"(.BI \-\-key " FILE"
This agent's private key.)",
      .completion = ValueCompletion::Files},
     [](OptionValue& v, AgentOptions& o) { o.tls.keyFile = v.Text(); }},
    {{.name = "--allow-plaintext",
      .help = R"(allow mqtt:// to any host: commands and their passwords go
unencrypted)",
      .man = R"(.B \-\-allow\-plaintext
Allow
.B mqtt://
to any host.
Commands and their passwords then cross the network unencrypted; the agent
says so on standard error when it starts.)"},
     [](OptionValue&, AgentOptions& o) { o.allowPlaintext = true; }},
    {{.name = "--config",
      .value = ValueKind::Required,
      .valueName = "FILE",
      .help = "the same keys, one 'key = value' a line",
      .man = R"(.BI \-\-config " FILE"
Read options from
.I FILE
(at most 64 KiB): one
.IB key " = " value
a line, the keys being the options' names without their dashes, a flag's
line without
.BR "= " value ;
.B #
starts a comment.
The file's options stand where
.B \-\-config
stands, so options after it override it; a config file may not name another.)",
      .completion = ValueCompletion::Files},
     ReadConfig},
};

// A config file may not name another.
constexpr std::span<const OptionRow<AgentOptions>> kConfigKeys{kOptions, std::size(kOptions) - 1};

void ReadConfig(OptionValue& value, AgentOptions& options)
{
    options.configPath = value.Text();
    std::string error;
    const auto read = platform::ReadFileBounded(options.configPath, kMaxConfigBytes, error);
    // The code after each Refuse relies on it not returning, as it goes on to use the value just
    // checked.
    if (!read) {
        value.Refuse("'" + options.configPath + "': " + error);
    }
    if (read->tooLarge) {
        value.Refuse("'" + options.configPath + "' is larger than " +
                     std::to_string(kMaxConfigBytes) + " bytes");
    }
    const auto words = ConfigWords(read->content, error);
    if (!words) {
        value.Refuse("'" + options.configPath + "': " + error);
    }
    // Writes into the options already being filled, so position decides: with "every = 20" in the
    // file, "--every 5 --config FILE" gives 20 and "--config FILE --every 5" gives 5.
    const auto outcome = tool_options::ReadOptions<AgentOptions>(*words, kConfigKeys, options);
    // A line such as "help" becomes the word "--help", which is no error to the reader but has no
    // meaning in a file, so it is refused here.
    if (!outcome.error.empty() || outcome.help || outcome.version) {
        value.Refuse("'" + options.configPath + "': " +
                     (outcome.error.empty() ? "holds a word that is no key" : outcome.error));
    }
}

} // namespace

ParsedAgentOptions ParseAgentOptions(std::span<const std::string> arguments)
{
    ParsedAgentOptions parsed;
    AgentOptions options;
    const auto outcome = tool_options::ReadOptions<AgentOptions>(
        arguments, kOptions, options, tool_options::VersionOption::Offered);
    parsed.help = outcome.help;
    parsed.version = outcome.version;
    parsed.error = outcome.error;
    // Returns before the check for needed keys, so that --help and --version work on their own.
    if (parsed.help || parsed.version || !parsed.error.empty()) {
        return parsed;
    }
    if (options.brokerText.empty() || options.site.empty()) {
        parsed.error = "--broker and --site are needed";
        return parsed;
    }
    // Done only now because --allow-plaintext may come after --broker.
    const auto broker = sites::ReadBrokerUrl(options.brokerText, options.allowPlaintext);
    if (const auto* error = std::get_if<sites::BrokerUrlError>(&broker)) {
        parsed.error = "--broker '" + options.brokerText + "': " + error->reason;
        return parsed;
    }
    parsed.broker = std::get<sites::BrokerUrl>(broker);
    if (parsed.broker->tls && (options.tls.caFile.empty() || options.tls.certFile.empty() ||
                               options.tls.keyFile.empty())) {
        parsed.error = "mqtts:// needs --ca, --cert and --key";
        return parsed;
    }
    // Set last, so options with a value mean that the broker is set as well; main relies on this
    // when it dereferences both.
    parsed.options = std::move(options);
    return parsed;
}

std::vector<tool_options::Option> AgentOptionRows()
{
    return tool_options::Options<AgentOptions>(kOptions);
}

std::string AgentUsage()
{
    return "usage: ostrell-agent --broker mqtts://HOST[:8883] --site NAME --ca FILE --cert FILE\n"
           "                     --key FILE [options]\n"
           "       ostrell-agent --config FILE\n"
           "Watches this segment's devices and publishes them under ostrell/v1/SITE/ on the\n"
           "broker; carries out the set, batch, reset and reboot commands the site's\n"
           "consoles send.\n" +
           tool_options::OptionHelp(AgentOptionRows(), kHelpColumn) + "  --help, --version\n";
}

} // namespace ostrell::agent
