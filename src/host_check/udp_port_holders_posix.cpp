#include "host_check/proc_net_udp.h"
#include "host_check/udp_port_holders.h"

#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ostrell::platform {
namespace {

// The account's name, or the number when it has none.
std::string UserName(const std::string& uidText)
{
    unsigned long uid = 0;
    try {
        uid = std::stoul(uidText);
    } catch (const std::exception&) {
        return uidText;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> room(4096);
    if (getpwuid_r(static_cast<uid_t>(uid), &entry, room.data(), room.size(), &found) != 0 ||
        found == nullptr || found->pw_name == nullptr) {
        return uidText;
    }
    return found->pw_name;
}

} // namespace

std::vector<UdpPortHolder> UdpPortHolders(std::uint16_t port)
{
    std::vector<UdpPortHolder> holders = UdpPortHoldersUnder("/proc", port);
    for (UdpPortHolder& holder : holders) {
        holder.user = UserName(holder.user);
    }
    return holders;
}

} // namespace ostrell::platform
