// ostrell-manuals: writes the man pages and bash completions of the programs
// from their command and option tables, at build time, so that what they
// document cannot drift from what the programs accept.
//   ostrell-manuals OUT_DIR
#include "cli_manual.h"
#include "devsim_manual.h"
#include "devsim_options.h"
#include "tool_manual.h"
#ifdef OSTRELL_MANUALS_AGENT
#include "agent_manual.h"
#include "agent_options.h"
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        std::cerr << "ostrell-manuals: cannot write " << path.string() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ostrell;
    if (argc != 2) {
        std::cerr << "usage: ostrell-manuals OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const auto devsimOptions = devsim::DevsimOptionRows();
    bool written = Write(dir / "ostrell-cli.1", manuals::CliManPage()) &&
                   Write(dir / "ostrell-cli.bash", manuals::CliBashCompletion()) &&
                   Write(dir / "ostrell-devsim.1",
                         tool_options::ManPage(devsim::kDevsimManual, devsimOptions)) &&
                   Write(dir / "ostrell-devsim.bash",
                         tool_options::BashCompletion(devsim::kDevsimManual.program, devsimOptions,
                                                      "--help --version"));
#ifdef OSTRELL_MANUALS_AGENT
    const auto agentOptions = agent::AgentOptionRows();
    written =
        written &&
        Write(dir / "ostrell-agent.1", tool_options::ManPage(agent::kAgentManual, agentOptions)) &&
        Write(dir / "ostrell-agent.bash",
              tool_options::BashCompletion(agent::kAgentManual.program, agentOptions,
                                           "--help --version"));
#endif
    return written ? 0 : 1;
}
