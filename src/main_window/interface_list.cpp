#include "main_window/interface_list.h"

#include "discovery/search.h"
#include "i18n/lang_qt.h"
#include "platform/network_interfaces.h"

#include <QByteArray>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariant>
#include <algorithm>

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

// A site entry's site, and the entry of every site's marker, which no site
// name can be (site_topics' rule keeps '+' out of them).
constexpr int kSiteRole = Qt::UserRole + 1;
const QString kAllSitesData = QStringLiteral("+");

QString SiteEntryText(const QString& site)
{
    return site == kAllSitesData ? UiText(u"IDS_ALL_SITES") : UiText(u"IDS_SITE_ENTRY").arg(site);
}

bool IsSiteEntry(const QComboBox& list, int entry)
{
    return list.itemData(entry, kSiteRole).isValid();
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
    // In place: entries keep their data and the selection stays.
    for (int i = 0; i < list.count(); ++i) {
        list.setItemText(i, IsSiteEntry(list, i)
                                ? SiteEntryText(list.itemData(i, kSiteRole).toString())
                                : EntryText(i, list.itemData(i).toByteArray()));
    }
}

void SetSiteEntries(QComboBox& list, const std::vector<std::string>& sites, bool always)
{
    QStringList wanted;
    for (const std::string& site : sites) {
        wanted << QString::fromStdString(site);
    }
    if (!wanted.isEmpty() || always) {
        wanted << kAllSitesData;
    }
    QStringList present;
    int firstSite = list.count();
    for (int i = 0; i < list.count(); ++i) {
        if (IsSiteEntry(list, i)) {
            firstSite = std::min(firstSite, i);
            present << list.itemData(i, kSiteRole).toString();
        }
    }
    if (present == wanted) {
        return;
    }
    const QVariant selected =
        IsSiteEntry(list, list.currentIndex()) ? list.currentData(kSiteRole) : QVariant();
    const QSignalBlocker quiet(list);
    while (list.count() > firstSite) {
        list.removeItem(list.count() - 1);
    }
    for (const QString& site : wanted) {
        list.addItem(SiteEntryText(site));
        list.setItemData(list.count() - 1, site, kSiteRole);
    }
    if (selected.isValid()) {
        const int again = list.findData(selected, kSiteRole);
        // A site gone from the broker: every site's entry is the nearest.
        list.setCurrentIndex(again >= 0 ? again : list.count() - 1);
    }
}

std::optional<SiteChoice> SelectedSite(const QComboBox& list)
{
    if (!IsSiteEntry(list, list.currentIndex())) {
        return std::nullopt;
    }
    const QString site = list.currentData(kSiteRole).toString();
    if (site == kAllSitesData) {
        return SiteChoice{true, {}};
    }
    return SiteChoice{false, site.toStdString()};
}

bool SelectSite(QComboBox& list, const SiteChoice& choice)
{
    const int entry =
        list.findData(choice.all ? kAllSitesData : QString::fromStdString(choice.site), kSiteRole);
    if (entry < 0) {
        return false;
    }
    list.setCurrentIndex(entry);
    return true;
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
    if (list.currentIndex() < 0 || IsSiteEntry(list, list.currentIndex())) {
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
