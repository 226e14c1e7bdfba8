// Whether this process runs in a named network namespace (one that
// `ip netns add` created, as the lab does), so away from the machine's own
// network. The simulator and the flood tool refuse to send anywhere else.
#pragma once

namespace ostrell::platform {

// Anything that cannot be told, unknown included, counts as the real network.
bool InNamedNetworkNamespace();

} // namespace ostrell::platform
