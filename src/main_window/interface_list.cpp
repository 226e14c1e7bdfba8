/*
 * Keeps the interface chooser's state in the combo box itself: each entry's item data holds the
 * address as bytes, and its text is derived from that. Filling leaves the texts empty, so a
 * relabel must follow before the list is shown. Selecting and reading back go by the data, so
 * neither depends on the language.
 */
#include "main_window/interface_list.h"

#include "discovery/search.h"
#include "i18n/lang_qt.h"
#include "platform/network_interfaces.h"

#include <QByteArray>
#include <QComboBox>
#include <QVariant>

namespace ostrell {
namespace {

QByteArray AllInterfacesData()
{
    return QByteArray(kAllInterfaces.data(), static_cast<qsizetype>(kAllInterfaces.size()));
}

// Positions count from 0, so two addresses are numbered 0 and 1; the entry for all interfaces, at
// 2, shows no number.
QString EntryText(int position, const QByteArray& address)
{
    if (address == AllInterfacesData()) {
        return UiText(u"IDS_ALL_INTERFACES");
    }
    return QStringLiteral("%1 %2: %3")
        .arg(UiText(u"IDS_INTERFACE"))
        .arg(position)
        .arg(QString::fromLocal8Bit(address));
}

} // namespace

void FillInterfaceList(QComboBox& list, const std::vector<std::string>& addresses)
{
    for (const std::string& address : addresses) {
        list.addItem(QString(), QByteArray::fromStdString(address));
    }
    if (!addresses.empty()) {
        list.addItem(QString(), AllInterfacesData());
    }
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

void RelabelInterfaceList(QComboBox& list)
{
    const int selected = list.currentIndex();
    // Copied out first, because clear() drops the item data along with the texts.
    std::vector<QByteArray> addresses;
    for (int i = 0; i < list.count(); ++i) {
        addresses.push_back(list.itemData(i).toByteArray());
    }
    list.clear();
    for (int i = 0; i < static_cast<int>(addresses.size()); ++i) {
        list.addItem(EntryText(i, addresses[static_cast<std::size_t>(i)]),
                     addresses[static_cast<std::size_t>(i)]);
    }
    // Clearing and refilling moves the current index, so it is put back last; -1 stays no
    // selection.
    list.setCurrentIndex(selected);
}

bool SelectInterfaceAddress(QComboBox& list, const std::string& address)
{
    // The key must be a QByteArray, as stored by FillInterfaceList, to match; of duplicate
    // addresses the first is found.
    const int entry = list.findData(QByteArray::fromStdString(address));
    if (entry < 0) {
        return false;
    }
    list.setCurrentIndex(entry);
    return true;
}

std::optional<std::string> SelectedInterfaceAddress(const QComboBox& list)
{
    if (list.currentIndex() < 0) {
        return std::nullopt;
    }
    return list.currentData().toByteArray().toStdString();
}

std::vector<std::string> HostInterfaceAddresses()
{
    std::vector<std::string> addresses;
    for (const platform::InterfaceAddress& entry : platform::ListIpv4Addresses()) {
        addresses.push_back(entry.address);
    }
    return addresses;
}

} // namespace ostrell
