// The interface chooser of the main window: one entry per IPv4 address of the
// host, "<Interface> <n>: <address>", each entry carrying its address, and
// after them "All interfaces", carrying kAllInterfaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace ostrell {

// Adds one entry per address, in the given order, then the entry for every
// interface (when there is any address), and selects the first. The texts
// are written by RelabelInterfaceList.
void FillInterfaceList(QComboBox& list, const std::vector<std::string>& addresses);

// Rewrites every entry's text in the current language, keeping the addresses
// and the selection.
void RelabelInterfaceList(QComboBox& list);

// Selects the entry with this address (kAllInterfaces: the entry of every
// interface); false (and the selection kept) when no entry has it.
bool SelectInterfaceAddress(QComboBox& list, const std::string& address);

// The address of the selected entry (kAllInterfaces for the entry of every
// interface); nothing when no entry or a site entry is selected.
std::optional<std::string> SelectedInterfaceAddress(const QComboBox& list);

// The site entries after the local ones: "Site: NAME" for each of `sites`
// (in order), then "All sites"; none when `sites` is empty and `always` is
// false. The selection stays on its entry while that is there.
void SetSiteEntries(QComboBox& list, const std::vector<std::string>& sites, bool always);

// A site entry's choice: one site, or every site.
struct SiteChoice
{
    bool all = false;
    std::string site;
    friend bool operator==(const SiteChoice&, const SiteChoice&) = default;
};

// The selected site entry's choice; nothing when a local entry (or none)
// is selected.
std::optional<SiteChoice> SelectedSite(const QComboBox& list);
bool SelectSite(QComboBox& list, const SiteChoice& choice);

// Every IPv4 address of every adapter of this host, loopback left out.
std::vector<std::string> HostInterfaceAddresses();

} // namespace ostrell
