// Deleting the searched interface's entries of the host's neighbour (ARP)
// cache before a search, so that devices whose addresses changed are reached
// afresh. A convenience only: Linux revalidates stale entries by itself.
#pragma once

#include <string>

namespace ostrell::platform {

enum class FlushAction
{
    Run,
    SkipUnprivileged, // no prompt for a password at every search: skipped
    SkipInFlight,     // one flush at a time; searches in a row do not stack them
    SkipNoInterface,  // the address belongs to no interface
};

// The rule: flush only when the process already holds the right (root or
// CAP_NET_ADMIN), only when no flush of ours still runs, and only for a known
// interface.
FlushAction DecideNeighbourFlush(bool privileged, bool flushInFlight, bool interfaceKnown);

// At most one flush in flight: TryBegin() takes the turn, End() gives it back.
class FlushTurn
{
public:
    bool TryBegin();
    void End();
    bool InFlight() const;
};

// Starts deleting the learnt IPv4 entries (not the permanent or no-ARP ones,
// as `ip neigh flush dev IF` does) of the interface holding `localAddress`
// (dotted text; empty: the host's first IPv4 address) and returns at once;
// the outcome is never looked at. Skipped silently where the rule says so.
// Linux does it in this process over netlink and starts no program, so no
// right of this process passes to programs it starts; Windows runs arp.
void FlushNeighbourCache(const std::string& localAddress);

} // namespace ostrell::platform
