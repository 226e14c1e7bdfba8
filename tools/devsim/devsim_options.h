// Command line of ostrell-devsim.
#pragma once

#include "fleet_generator.h"
#include "option.h"
#include "simulator.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell::devsim {

// Read when neither --password nor --password-file is given, so that a
// password need not appear on a command line that other users can see.
inline constexpr const char* kPasswordEnvironment = "OSTRELL_DEVSIM_PASSWORD";

struct DevsimOptions
{
    std::optional<std::string> configPath;
    FleetOptions fleet;
    // Without --ip-base the first device states this host's own address.
    bool ipBaseGiven = false;
    HostileOptions hostile;
    // How the simulator runs (timings, record and ready files, noise, seed);
    // main.cpp adds the log unless --quiet.
    SimulatorSettings simulator;
    bool quiet = false;
    // The simulator answers whoever searches; by default it runs only inside
    // a named network namespace such as the lab's (see main.cpp).
    bool allowHostNetwork = false;
};

struct ParsedOptions
{
    std::optional<DevsimOptions> options;
    bool help = false;
    bool version = false;
    std::string error;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

ParsedOptions ParseDevsimOptions(std::span<const std::string> arguments,
                                 const EnvironmentLookup& environment);

std::string DevsimUsage();

// The option rows, for the man page.
std::vector<tool_options::Option> DevsimOptionRows();

} // namespace ostrell::devsim
