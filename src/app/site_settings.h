// The broker the window's console uses, kept with the other settings (its
// address and the three files), and the sites' parts of the window's
// services: the Sites... dialog and the console that feeds the list.
#pragma once

#include "app/settings_store.h"
#include "main_window/vandrel_dlg.h"
#include "sites_dialog/sites_settings.h"

namespace ostrell {

SitesSettings StoredSites(const SettingsStore& store);
// The store's failure, when the settings were not kept.
std::optional<QString> StoreSites(const SettingsStore& store, const SitesSettings& settings);

// The secret store's key for the passphrase of a key file.
QString PassphraseKey(const QString& keyFile);

// Sets makeSiteSource and runSitesDialog.
void AddSiteServices(CVandrelDlg::Services& services, const SettingsStore& store,
                     std::function<QString()> defaultPassword);

} // namespace ostrell
