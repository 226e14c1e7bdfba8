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
// interface); nothing when no entry is selected.
std::optional<std::string> SelectedInterfaceAddress(const QComboBox& list);

// Every IPv4 address of every adapter of this host, loopback left out.
std::vector<std::string> HostInterfaceAddresses();

} // namespace ostrell
