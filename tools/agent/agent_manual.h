// The man page of ostrell-agent around its option rows' entries.
#pragma once

#include "tool_manual.h"

namespace ostrell::agent {

extern const tool_options::ToolManual kAgentManual;

} // namespace ostrell::agent
