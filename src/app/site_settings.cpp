#include "app/site_settings.h"

#include "app/secret_store.h"
#include "gui_common/message_box.h"
#include "i18n/lang_qt.h"
#include "site_feed/console_feed.h"
#include "sites_dialog/sites_dlg.h"

namespace ostrell {

SitesSettings StoredSites(const SettingsStore& store)
{
    const QString section = QString::fromLatin1(kCommonSection);
    const auto read = [&](const char* name) {
        return store.Read(section, QString::fromLatin1(name), QString());
    };
    return {read(kBrokerName), read(kBrokerCaName), read(kBrokerCertName), read(kBrokerKeyName)};
}

std::optional<QString> StoreSites(const SettingsStore& store, const SitesSettings& settings)
{
    const QString section = QString::fromLatin1(kCommonSection);
    const std::pair<const char*, const QString*> values[] = {{kBrokerName, &settings.broker},
                                                             {kBrokerCaName, &settings.caFile},
                                                             {kBrokerCertName, &settings.certFile},
                                                             {kBrokerKeyName, &settings.keyFile}};
    for (const auto& [name, value] : values) {
        if (auto failure = store.Write(section, QString::fromLatin1(name), *value)) {
            return failure;
        }
    }
    return std::nullopt;
}

QString PassphraseKey(const QString& keyFile)
{
    return QStringLiteral("key-passphrase:") + keyFile;
}

void AddSiteServices(CVandrelDlg::Services& services, const SettingsStore& store,
                     std::function<QString()> defaultPassword)
{
    services.makeSiteSource = [store, defaultPassword]() -> std::unique_ptr<SiteSource> {
        const SitesSettings settings = StoredSites(store);
        if (!settings.Configured()) {
            return nullptr;
        }
        ConsoleFeedSettings feed;
        auto broker = sites::ReadBrokerUrl(settings.broker.toStdString(), false);
        if (const auto* url = std::get_if<sites::BrokerUrl>(&broker)) {
            feed.broker = *url;
        }
        feed.tls = {settings.caFile.toStdString(), settings.certFile.toStdString(),
                    settings.keyFile.toStdString(),
                    ReadSecret(PassphraseKey(settings.keyFile)).toStdString()};
        feed.defaultPassword = defaultPassword;
        return std::make_unique<ConsoleFeed>(std::move(feed));
    };
    services.runSitesDialog = [store](QWidget* parent) {
        const SitesSettings before = StoredSites(store);
        const QString passphrase = ReadSecret(PassphraseKey(before.keyFile));
        SitesDlg dialog(SitesDlg::Services::Real(), before, passphrase, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        const SitesSettings after = dialog.settings();
        std::optional<QString> failure = StoreSites(store, after);
        if (failure) {
            ShowMessage(parent, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                                 UiText(u"IDS_SETTINGS_NOT_SAVED").arg(*failure)});
        }
        if (dialog.passphrase() != passphrase || after.keyFile != before.keyFile) {
            if (auto kept = WriteSecret(PassphraseKey(after.keyFile), dialog.passphrase())) {
                ShowMessage(parent, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                                     UiText(u"IDS_SITES_PASSPHRASE_NOT_KEPT").arg(*kept)});
            }
        }
        return after != before || dialog.passphrase() != passphrase;
    };
}

} // namespace ostrell
