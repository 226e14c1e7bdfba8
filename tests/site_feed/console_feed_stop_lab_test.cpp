// The window's sites going away while the console still waits for a broker
// that never answers (a listener that takes the connection and says
// nothing, as a hung or firewalled broker does): the feed ends at once
// instead of waiting out the connect timeout, so closing the window or
// choosing another broker in the Sites dialog does not hang.
#include "lab_support.h"
#include "site_feed/console_feed.h"
#include "site_lab_support.h"

#include <QTest>
#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ostrell;
using namespace std::chrono_literals;

namespace {

// A TCP listener that never accepts: the system completes the handshake
// into its backlog and nothing ever answers the TLS hello.
class SilentListener
{
public:
    SilentListener(const char* address, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address, &at.sin_addr);
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                      ::listen(m_fd, 8) == 0;
    }
    ~SilentListener()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool Listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

} // namespace

class ConsoleFeedStopLabTest : public QObject
{
    Q_OBJECT

private slots:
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
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
        QFETCH(int, waitBeforeEndMs);
        // Certificates only: the broker of the lab is not what the feed
        // is pointed at.
        const site_lab::SiteLab lab({"north"}, {"desk"});
        QVERIFY2(lab.Problem().empty(), lab.Problem().c_str());
        const SilentListener silent("127.0.0.2", site_lab::kBrokerPort);
        QVERIFY(silent.Listening());

        auto feed = std::make_unique<ConsoleFeed>(ConsoleFeedSettings{
            {true, "127.0.0.2", site_lab::kBrokerPort},
            {(lab.Certs() / "ca.crt").string(), (lab.Certs() / "console-desk.crt").string(),
             (lab.Certs() / "console-desk.key").string()},
            [] { return QString(); }});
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

QTEST_GUILESS_MAIN(ConsoleFeedStopLabTest)
#include "console_feed_stop_lab_test.moc"
