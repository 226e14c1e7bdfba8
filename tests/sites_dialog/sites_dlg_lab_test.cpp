// The sites dialog's Connect against real brokers in the lab, for what only
// a broker of another shape shows: the broker's certificate has expired, the
// console's own has (the broker refuses it, during the handshake with TLS 1.2
// and after it with TLS 1.3), and a broker that does not take the
// certificate's name as the user name refuses the console as not authorised.
// The words in both languages.
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "silent_listener.h"
#include "site_lab_support.h"
#include "sites_connect_words.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>

using namespace ostrell;
using namespace std::chrono_literals;

namespace {

// The lab's own broker on kBrokerPort is of the shipped shape; these beside it.
constexpr int kExpiredBrokerPort = 8893;
constexpr int kTls12BrokerPort = 8894;
constexpr int kNoIdentityBrokerPort = 8895;

const char* const kConsole = "console-desk";
const char* const kExpiredConsole = "console-desk-expired";

} // namespace

class SitesDlgLabTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<site_lab::SiteLab> m_lab;
    std::vector<std::unique_ptr<site_lab::Child>> m_brokers;

    void StartBroker(const std::string& name, const site_lab::BrokerShape& shape)
    {
        m_brokers.push_back(m_lab->StartBroker(name, shape));
        QVERIFY2(site_lab::WaitForListener(shape.port, 10s), m_brokers.back()->Output().c_str());
    }

private slots:
    void initTestCase()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
        m_lab = std::make_unique<site_lab::SiteLab>(std::vector<std::string>{},
                                                    std::vector<std::string>{"desk"});
        QVERIFY2(m_lab->Problem().empty(), m_lab->Problem().c_str());
        QVERIFY(m_lab->MakeExpiredCopy("broker", "broker-expired"));
        QVERIFY(m_lab->MakeExpiredCopy(kConsole, kExpiredConsole));
        site_lab::BrokerShape expired;
        expired.port = kExpiredBrokerPort;
        expired.certificate = "broker-expired";
        StartBroker("expired", expired);
        site_lab::BrokerShape tls12;
        tls12.port = kTls12BrokerPort;
        tls12.tlsVersion = "tlsv1.2";
        StartBroker("tls12", tls12);
        // A common mistake: a listener of its own without
        // use_identity_as_username, so a certificate is no user.
        site_lab::BrokerShape noIdentity;
        noIdentity.port = kNoIdentityBrokerPort;
        noIdentity.identityAsUserName = false;
        StartBroker("no-identity", noIdentity);
    }

    void connectSaysWhatFailed_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("words");
        const int en = kLanguageEnglish;
        const int zh = kLanguageSimplifiedChinese;
        const QString good = QString::fromLatin1(kConsole);
        const QString expired = QString::fromLatin1(kExpiredConsole);
        const int shipped = site_lab::kBrokerPort;
        const auto row = [](const char* name, int language, int port, const QString& console,
                            const QString& words) {
            QTest::newRow(name) << language << port << console << words;
        };
        row("broker's certificate expired", en, kExpiredBrokerPort, good,
            u"TLS: the broker's certificate has expired (or is not valid yet)."_qs);
        row("zh broker's certificate expired", zh, kExpiredBrokerPort, good,
            u"TLS：代理服务器的证书已过期（或尚未生效）。"_qs);
        const QString refusedAsExpired =
            u"TLS: the broker refused this console's certificate: it has expired."_qs;
        row("console's certificate expired", en, shipped, expired, refusedAsExpired);
        row("zh console's certificate expired", zh, shipped, expired,
            u"TLS：代理服务器拒绝了此控制台的证书：它已过期。"_qs);
        row("console's certificate expired, TLS 1.2", en, kTls12BrokerPort, expired,
            refusedAsExpired);
        row("TLS 1.2 broker takes a valid certificate", en, kTls12BrokerPort, good,
            u"Connected as the console desk."_qs);
        row("certificate is no user name", en, kNoIdentityBrokerPort, good,
            u"The broker refused this console (not authorised)."_qs);
        row("zh certificate is no user name", zh, kNoIdentityBrokerPort, good,
            u"代理服务器拒绝了此控制台（未授权）。"_qs);
    }
    void connectSaysWhatFailed()
    {
        QFETCH(int, language);
        QFETCH(int, port);
        QFETCH(QString, console);
        QFETCH(QString, words);
        LangSwitch(language);
        const auto file = [&](const QString& name) {
            return QString::fromStdString((m_lab->Certs() / name.toStdString()).string());
        };
        QCOMPARE(test::ConnectWords({u"mqtts://127.0.0.1:%1"_qs.arg(port), file(u"ca.crt"_qs),
                                     file(console + u".crt"_qs), file(console + u".key"_qs)}),
                 words);
        LangSwitch(kLanguageEnglish);
    }

    // Closing the dialog while Connect waits for a broker that never
    // answers stops the try: it does not wait out the 10 s timeout.
    void closesWhileTheBrokerSaysNothing()
    {
        const test::SilentListener silent("127.0.0.2", site_lab::kBrokerPort);
        QVERIFY(silent.Listening());
        const auto file = [&](const char* name) {
            return QString::fromStdString((m_lab->Certs() / name).string());
        };
        auto dialog = std::make_unique<SitesDlg>(
            SitesDlg::Services::Real(),
            SitesSettings{u"mqtts://127.0.0.2:%1"_qs.arg(site_lab::kBrokerPort), file("ca.crt"),
                          file("console-desk.crt"), file("console-desk.key")},
            QString());
        QSignalSpy checked(dialog.get(), &SitesDlg::checked);
        test::Child<QPushButton>(*dialog, "sitesConnect")->click();
        // Well into the wait for the broker's TLS answer.
        QVERIFY(!checked.wait(1500));
        const auto before = std::chrono::steady_clock::now();
        dialog.reset();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - before);
        QVERIFY2(took < 3s, qPrintable(u"the dialog took %1 ms to close"_qs.arg(took.count())));
    }
};

QTEST_MAIN(SitesDlgLabTest)
#include "sites_dlg_lab_test.moc"
