// The window's sites' connection to the broker in the lab: when it cannot be
// made, the picture says what failed as the sites dialog's Connect would
// (the client alone says "TLS failure" or a reason number), in the current
// language; and going away while the console still waits for a broker that
// never answers (a listener that takes the connection and says nothing, as
// a hung or firewalled broker does) ends the feed at once instead of
// waiting out the connect timeout, so closing the window or choosing
// another broker in the Sites dialog does not hang.
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "silent_listener.h"
#include "site_feed/console_feed.h"
#include "site_lab_support.h"

#include <QTest>
#include <chrono>
#include <memory>

using namespace ostrell;
using namespace std::chrono_literals;
using ostrell::test::SilentListener;

class ConsoleFeedLabTest : public QObject
{
    Q_OBJECT

    // One broker and the certificates for every case, and a CA that signed
    // neither the broker nor the console.
    std::unique_ptr<site_lab::SiteLab> m_lab;
    std::filesystem::path m_stranger;

    std::unique_ptr<ConsoleFeed> Feed(const std::string& host, int port,
                                      const std::filesystem::path& caFolder) const
    {
        const std::filesystem::path certs = m_lab->Certs();
        return std::make_unique<ConsoleFeed>(ConsoleFeedSettings{
            {true, host, static_cast<std::uint16_t>(port)},
            {(caFolder / "ca.crt").string(), (certs / "console-desk.crt").string(),
             (certs / "console-desk.key").string()},
            [] { return QString(); }});
    }

private slots:
    void initTestCase()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
        m_lab = std::make_unique<site_lab::SiteLab>(std::vector<std::string>{"north"},
                                                    std::vector<std::string>{"desk"});
        QVERIFY2(m_lab->Problem().empty(), m_lab->Problem().c_str());
        m_stranger = m_lab->Dir() / "stranger";
        QCOMPARE(
            RunCommand({site_lab::SiteLab::CertScript(), m_stranger.string(), "--console", "desk"}),
            0);
    }

    void saysWhatFailed_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("strangerCa");
        QTest::addColumn<QString>("words");
        QTest::newRow("unknown CA")
            << kLanguageEnglish << site_lab::kBrokerPort << true
            << u"TLS: the broker's certificate is not signed by the CA chosen (unknown CA)."_qs;
        QTest::newRow("zh unknown CA")
            << kLanguageSimplifiedChinese << site_lab::kBrokerPort << true
            << u"TLS：代理服务器的证书不是所选CA签发的（未知CA）。"_qs;
        QTest::newRow("refused")
            << kLanguageEnglish << site_lab::kBrokerPort + 1 << false
            << u"127.0.0.1 refused the connection on port 8884: no broker listens there."_qs;
    }

    void saysWhatFailed()
    {
        QFETCH(int, language);
        QFETCH(int, port);
        QFETCH(bool, strangerCa);
        QFETCH(QString, words);
        LangSwitch(language);
        const std::unique_ptr<ConsoleFeed> feed = Feed(std::string(site_lab::kLoopbackBroker), port,
                                                       strangerCa ? m_stranger : m_lab->Certs());
        feed->Start();
        QTRY_VERIFY_WITH_TIMEOUT(!feed->Picture()->lost.empty(), 20000);
        QCOMPARE(QString::fromStdString(feed->Picture()->lost), words);
        QVERIFY(!feed->Picture()->connected);
        LangSwitch(kLanguageEnglish);
    }

    void endsWhileTheBrokerSaysNothing_data()
    {
        QTest::addColumn<int>("waitBeforeEndMs");
        // Soon after the start (the connection being made) and well into
        // the wait for the broker's TLS answer.
        QTest::newRow("connecting") << 300;
        QTest::newRow("into the wait") << 1500;
    }

    void endsWhileTheBrokerSaysNothing()
    {
        QFETCH(int, waitBeforeEndMs);
        // The lab's certificates, but not its broker: the feed is pointed at
        // a listener that never answers.
        const SilentListener silent("127.0.0.2", site_lab::kBrokerPort);
        QVERIFY(silent.Listening());
        std::unique_ptr<ConsoleFeed> feed =
            Feed("127.0.0.2", site_lab::kBrokerPort, m_lab->Certs());
        feed->Start();
        QTest::qWait(waitBeforeEndMs);
        QVERIFY(!feed->Picture()->connected);

        // The connect timeout is 10 s; going away must not wait for it.
        const auto before = std::chrono::steady_clock::now();
        feed.reset();
        const auto took = std::chrono::steady_clock::now() - before;
        QVERIFY2(
            took < 3s,
            qPrintable(
                QStringLiteral("the feed took %1 ms to end")
                    .arg(std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
    }
};

QTEST_GUILESS_MAIN(ConsoleFeedLabTest)
#include "console_feed_lab_test.moc"
