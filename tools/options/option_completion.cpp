#include "option_completion.h"

#include <map>
#include <vector>

namespace ostrell::tool_options {
namespace {

// What the shell runs for the word after `option`.
std::string Offer(const Option& option, std::string_view prefix)
{
    const std::string helpers(prefix);
    switch (option.completion) {
    case ValueCompletion::Nothing:
        return "";
    case ValueCompletion::Files:
        return option.words.empty() ? "_filedir" : "_filedir '" + std::string(option.words) + "'";
    case ValueCompletion::Addresses:
        return "COMPREPLY=($(compgen -W \"all $(" + helpers + "_addresses)\" -- \"$cur\"))";
    case ValueCompletion::AddressesAndInterfaces:
        return "COMPREPLY=($(compgen -W \"all $(" + helpers + "_addresses) $(" + helpers +
               "_interfaces)\" -- \"$cur\"))";
    case ValueCompletion::Words:
        return "COMPREPLY=($(compgen -W \"" + std::string(option.words) + "\" -- \"$cur\"))";
    }
    return "";
}

} // namespace

std::string CompletionHelpers(std::string_view prefix)
{
    const std::string name(prefix);
    return "# The host's IPv4 addresses that a search can go out from (loopback aside).\n" + name +
           "_addresses()\n"
           "{\n"
           "    ip -o -4 address show 2>/dev/null |\n"
           "        awk '$2 != \"lo\" { sub(/\\/.*/, \"\", $4); print $4 }'\n"
           "}\n"
           "\n"
           "# The host's interface names (loopback aside).\n" +
           name +
           "_interfaces()\n"
           "{\n"
           "    ip -o link show 2>/dev/null |\n"
           "        awk -F': ' '{ sub(/@.*/, \"\", $2); if ($2 != \"lo\") print $2 }'\n"
           "}\n";
}

std::string ValueArms(std::span<const Option> options, std::string_view prefix,
                      std::string_view indent)
{
    // Options whose values complete alike share an arm, in the order of the
    // first of them.
    std::vector<std::string> offers;
    std::map<std::string, std::string> names;
    for (const Option& option : options) {
        if (option.value != ValueKind::Required) {
            continue;
        }
        const std::string offer = Offer(option, prefix);
        auto [found, added] = names.try_emplace(offer, std::string(option.name));
        if (added) {
            offers.push_back(offer);
        } else {
            found->second += " | " + std::string(option.name);
        }
    }
    std::string arms;
    const std::string inner = std::string(indent) + "    ";
    for (const std::string& offer : offers) {
        arms += std::string(indent) + names[offer] + ")\n";
        if (!offer.empty()) {
            arms += inner + offer + "\n";
        }
        arms += inner + "return\n" + inner + ";;\n";
    }
    return arms;
}

std::string OptionNames(std::span<const Option> options)
{
    std::string names;
    for (const Option& option : options) {
        names += std::string(names.empty() ? "" : " ") + std::string(option.name);
    }
    return names;
}

std::string ValueOptionPattern(std::span<const Option> options)
{
    std::string names;
    for (const Option& option : options) {
        if (option.TakesValue()) {
            names += std::string(names.empty() ? "" : "|") + std::string(option.name);
        }
    }
    return names.empty() ? "" : "@(" + names + ")";
}

} // namespace ostrell::tool_options
