// Deleting every entry of the host's neighbour (ARP) cache before a search, so
// that devices whose addresses changed are reached afresh.
#pragma once

namespace ostrell::platform {

// Starts the flush and returns at once; the outcome is never looked at. It
// needs elevated rights: run directly when the process has them, otherwise
// through the desktop's elevation helper (which asks the user) when one is
// installed, otherwise not at all.
void FlushNeighbourCache();

} // namespace ostrell::platform
