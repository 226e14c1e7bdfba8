// The sites dialog on the offscreen platform with a stand-in check: the
// words for each way a connection fails in both languages, what Connect
// hands the check, and OK refusing a broker address that is not one.
#include "find_child.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "sites_dialog/sites_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>

using namespace ostrell;
using ostrell::site_console::ConnectFailure;
using ostrell::site_console::ConnectionCheck;
using ostrell::test::Child;

namespace {

ConnectionCheck Failed(ConnectFailure failure)
{
    ConnectionCheck check;
    check.failure = failure;
    check.consoleName = "desk";
    if (failure == ConnectFailure::Other) {
        check.seen.clientText = "MQTT error [-1]: TCP/TLS connect failure";
    }
    if (failure == ConnectFailure::Settings) {
        check.seen.settingsFault = "the certificate c.crt cannot be read";
    }
    return check;
}

const SitesSettings kTyped{QStringLiteral(" mqtts://broker.lab:8883 "), QStringLiteral("ca.crt"),
                           QStringLiteral("console-desk.crt"), QStringLiteral("console-desk.key")};

} // namespace

class SitesDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void eachFailureHasItsWords_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("words");
        const auto row = [](const char* name, int language, ConnectFailure failure,
                            const QString& words) {
            QTest::newRow(name) << language << static_cast<int>(failure) << words;
        };
        const int en = kLanguageEnglish;
        const int zh = kLanguageSimplifiedChinese;
        row("connected", en, ConnectFailure::None, u"Connected as the console desk."_qs);
        row("name", en, ConnectFailure::NameResolution,
            u"The broker's name broker.lab cannot be resolved."_qs);
        row("refused", en, ConnectFailure::Refused,
            u"broker.lab refused the connection on port 8883: no broker listens there."_qs);
        row("unreachable", en, ConnectFailure::Unreachable,
            u"broker.lab cannot be reached (no route, or no answer in time)."_qs);
        row("unknown CA", en, ConnectFailure::UnknownCa,
            u"TLS: the broker's certificate is not signed by the CA chosen (unknown CA)."_qs);
        row("expired", en, ConnectFailure::Expired,
            u"TLS: the broker's certificate has expired (or is not valid yet)."_qs);
        row("wrong name", en, ConnectFailure::WrongName,
            u"TLS: the broker's certificate is not made out to broker.lab (wrong name)."_qs);
        row("certificate refused", en, ConnectFailure::CertificateRefused,
            u"TLS: the broker does not accept this client certificate."_qs);
        row("certificate expired", en, ConnectFailure::CertificateExpired,
            u"TLS: the broker refused this console's certificate: it has expired."_qs);
        row("key", en, ConnectFailure::KeyUnreadable,
            u"The private key cannot be opened (a wrong passphrase, or it does not match the "
            u"certificate)."_qs);
        row("not authorised", en, ConnectFailure::NotAuthorised,
            u"The broker refused this console (not authorised)."_qs);
        row("settings", en, ConnectFailure::Settings,
            u"The settings cannot be used: the certificate c.crt cannot be read"_qs);
        row("other", en, ConnectFailure::Other,
            u"The connection failed: MQTT error [-1]: TCP/TLS connect failure"_qs);
        row("zh refused", zh, ConnectFailure::Refused,
            u"broker.lab的端口8883拒绝连接：那里没有代理服务器在监听。"_qs);
        row("zh unknown CA", zh, ConnectFailure::UnknownCa,
            u"TLS：代理服务器的证书不是所选CA签发的（未知CA）。"_qs);
        row("zh wrong name", zh, ConnectFailure::WrongName,
            u"TLS：代理服务器的证书不是签发给broker.lab的（名称不符）。"_qs);
        row("zh certificate expired", zh, ConnectFailure::CertificateExpired,
            u"TLS：代理服务器拒绝了此控制台的证书：它已过期。"_qs);
        row("zh not authorised", zh, ConnectFailure::NotAuthorised,
            u"代理服务器拒绝了此控制台（未授权）。"_qs);
    }
    void eachFailureHasItsWords()
    {
        QFETCH(int, language);
        QFETCH(int, failure);
        QFETCH(QString, words);
        LangSwitch(language);
        SitesDlg::Services services;
        services.check = [failure](const sites::BrokerUrl&, const sites::TlsFiles&,
                                   std::stop_token) {
            return Failed(static_cast<ConnectFailure>(failure));
        };
        SitesDlg dialog(services, kTyped, QString());
        QSignalSpy checked(&dialog, &SitesDlg::checked);
        Child<QPushButton>(dialog, "sitesConnect")->click();
        QVERIFY(checked.wait(5000));
        QCOMPARE(dialog.resultText(), words);
        LangSwitch(kLanguageEnglish);
    }

    void connectTriesTheSettingsAsTyped()
    {
        LangSwitch(kLanguageEnglish);
        sites::BrokerUrl seenBroker;
        sites::TlsFiles seenTls;
        SitesDlg::Services services;
        services.check = [&](const sites::BrokerUrl& broker, const sites::TlsFiles& tls,
                             std::stop_token) {
            seenBroker = broker;
            seenTls = tls;
            return Failed(ConnectFailure::None);
        };
        SitesDlg dialog(services, kTyped, QStringLiteral("old"));
        auto* passphrase = Child<QLineEdit>(dialog, "sitesPassphrase");
        QCOMPARE(passphrase->echoMode(), QLineEdit::Password);
        passphrase->setText(QStringLiteral("s3cret"));
        QSignalSpy checked(&dialog, &SitesDlg::checked);
        Child<QPushButton>(dialog, "sitesConnect")->click();
        QVERIFY(checked.wait(5000));
        QCOMPARE(seenBroker.host, std::string("broker.lab"));
        QCOMPARE(seenBroker.port, std::uint16_t{8883});
        QVERIFY(seenBroker.tls);
        QCOMPARE(seenTls.caFile, std::string("ca.crt"));
        QCOMPARE(seenTls.certFile, std::string("console-desk.crt"));
        QCOMPARE(seenTls.keyFile, std::string("console-desk.key"));
        QCOMPARE(seenTls.keyPassword, std::string("s3cret"));
        QCOMPARE(dialog.settings().broker, QStringLiteral("mqtts://broker.lab:8883"));
        QCOMPARE(dialog.passphrase(), QStringLiteral("s3cret"));
    }

    void okRefusesAnAddressThatIsNoBrokersAndTakesNone()
    {
        LangSwitch(kLanguageEnglish);
        int checks = 0;
        SitesDlg::Services services;
        services.check = [&checks](const sites::BrokerUrl&, const sites::TlsFiles&,
                                   std::stop_token) {
            ++checks;
            return Failed(ConnectFailure::None);
        };
        SitesDlg dialog(services, kTyped, QString());
        dialog.show();
        auto* broker = Child<QLineEdit>(dialog, "sitesBroker");
        auto* ok = Child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok);
        // Plain text to another host would carry the console's commands unencrypted.
        broker->setText(QStringLiteral("mqtt://broker.lab"));
        ok->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(
            dialog.resultText().startsWith(QStringLiteral("The broker address is not valid: ")));
        Child<QPushButton>(dialog, "sitesConnect")->click();
        QCOMPARE(checks, 0);
        broker->clear();
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.settings().Configured());
    }
};

QTEST_MAIN(SitesDlgTest)
#include "sites_dlg_test.moc"
