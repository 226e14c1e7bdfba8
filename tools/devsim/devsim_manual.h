// The man page of ostrell-devsim around its option rows' entries.
#pragma once

#include "tool_manual.h"

namespace ostrell::devsim {

const tool_options::ToolManual& DevsimManual();

} // namespace ostrell::devsim
