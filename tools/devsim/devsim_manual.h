// The man page of ostrell-devsim around its option rows' entries.
#pragma once

#include "tool_manual.h"

namespace ostrell::devsim {

extern const tool_options::ToolManual kDevsimManual;

} // namespace ostrell::devsim
