// The agent's segment through the process's discovery engine.
#pragma once

#include "sites/command_runner.h"

#include <memory>
#include <string>

namespace ostrell::agent {

std::unique_ptr<sites::SegmentLink> MakeEngineSegment(std::string interfaceWord);

} // namespace ostrell::agent
