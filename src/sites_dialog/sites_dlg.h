// The window's connection to the sites (List -> "Sites..."): the broker's
// address, the CA, the console's certificate and key, and the key's
// passphrase, with Connect, which tries them and says exactly what failed.
// OK keeps the address and files in the settings and the passphrase in the
// desktop's secret store, never in the settings file. The check runs on a
// thread of the dialog's own.
#pragma once

#include "i18n/lang.h"
#include "site_console/connection_check.h"
#include "sites_dialog/sites_settings.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrell {

class SitesDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    struct Services
    {
        // Blocking; runs on the dialog's thread, which asks it to stop when
        // the dialog goes.
        std::function<site_console::ConnectionCheck(const sites::BrokerUrl&, const sites::TlsFiles&,
                                                    std::stop_token)>
            check;
        // Asks where a file is; empty when the user cancels.
        std::function<QString(QWidget*, const QString& title, const QString& current)> chooseFile;
        static Services Real();
    };

    // Opens with `settings` and `passphrase` filled in.
    SitesDlg(Services services, const SitesSettings& settings, const QString& passphrase,
             QWidget* parent = nullptr);
    ~SitesDlg() override;

    void OnLanguageChanged() override;

    SitesSettings settings() const;
    QString passphrase() const;
    // Tries the settings as typed (nothing while a try runs).
    void Connect();
    bool connecting() const { return m_connecting; }
    QString resultText() const;
    // The broker address as typed, read; the reason in words when it is not
    // one (an empty address is no broker and reads as nothing).
    std::optional<sites::BrokerUrl> ReadBroker(QString& reason) const;

signals:
    // A Connect's outcome is shown.
    void checked();

protected:
    void accept() override;

private:
    void Browse(QLineEdit* field, std::u16string_view titleKey);
    void ShowResult();

    Services m_services;
    QLineEdit* m_broker = nullptr;
    QLineEdit* m_ca = nullptr;
    QLineEdit* m_cert = nullptr;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_passphrase = nullptr;
    QLabel* m_brokerLabel = nullptr;
    QLabel* m_caLabel = nullptr;
    QLabel* m_certLabel = nullptr;
    QLabel* m_keyLabel = nullptr;
    QLabel* m_passphraseLabel = nullptr;
    QPushButton* m_caBrowse = nullptr;
    QPushButton* m_certBrowse = nullptr;
    QPushButton* m_keyBrowse = nullptr;
    QPushButton* m_connect = nullptr;
    QLabel* m_result = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_connecting = false;
    // The last outcome, kept so that a language switch says it again.
    std::optional<site_console::ConnectionCheck> m_lastCheck;
    sites::BrokerUrl m_lastBroker;
    QString m_lastRefusal;
    std::jthread m_worker;
};

} // namespace ostrell
