// The diagnose dialog offscreen on a stand-in diagnosis: the findings and
// verdicts in both languages with system names as data, a run again, and the
// main window's two ways to it.
#include "device_fixtures.h"
#include "diagnose_dialog/diagnose_dlg.h"
#include "fake_window.h"
#include "find_child.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using ostrell::DiagnoseDlg;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::test::Child;
namespace diagnosis = ostrell::diagnosis;
namespace platform = ostrell::platform;

namespace {

// Gives an interface that is up and running with one /24 address and an open firewall; a test
// overwrites whatever should differ.
diagnosis::InterfaceFindings Interface(std::string name, platform::InterfaceKind kind,
                                       std::string address)
{
    diagnosis::InterfaceFindings found;
    found.host.name = std::move(name);
    found.host.up = true;
    found.host.running = true;
    found.host.kind = kind;
    found.host.addresses = {{std::move(address), 24}};
    found.firewall.state = platform::FirewallState::Open;
    found.firewall.tool = "nftables";
    return found;
}

// Devices on eth0; a tunnel whose name looks like markup; Wi-Fi behind a
// firewall rule; a receive buffer too small for a burst.
diagnosis::DoctorReport Report()
{
    diagnosis::HostFindings findings;
    findings.interfaces = {Interface("eth0", platform::InterfaceKind::Ethernet, "192.168.1.20"),
                           Interface("tun<b>0", platform::InterfaceKind::Tunnel, "10.8.0.2"),
                           Interface("wlan0", platform::InterfaceKind::WiFi, "172.16.0.5")};
    // Replaces the open firewall on wlan0 only. The tool, "inet filter", "input" and the rule come
    // back in that interface's verdict, joined by " / ".
    findings.interfaces[2].firewall = {platform::FirewallState::Blocked,
                                       "nftables",
                                       "inet filter",
                                       "input",
                                       "udp dport 16258 drop",
                                       "drops",
                                       ""};
    findings.portBind.bound = true;
    // Linux caps the requested size at net.core.rmem_max and then doubles it, so a limit of 212992
    // grants 425984. That is below the burst charge on either platform, which is why the buffer
    // verdict appears.
    findings.receiveBuffer = {16777216, 425984, "net.core.rmem_max", 212992};
    diagnosis::SearchRun search;
    search.started = true;
    // One entry per interface, in the order of findings.interfaces. eth0 has 3 devices, 2 requests
    // sent and 0 refused; the other two were searched without an answer, so their verdicts must
    // come from the tunnel kind and the firewall rule.
    search.interfaces = {{true, 3, 2, 0, {}}, {true, 0, 2, 0, {}}, {true, 0, 2, 0, {}}};
    search.interfaces[0].datagrams.received = 9;
    search.interfaces[0].datagrams.kept = 3;
    return diagnosis::MakeDoctorReport(std::move(findings), std::move(search));
}

// What the system charges the buffer for a burst's 10000 replies: about 2.3
// KiB each on Linux; Windows counts their payload.
#ifdef Q_OS_WIN
#define OSTRELL_BURST_CHARGE "7360000"
// The two charges belong together: 736 * 10000 replies = 7360000. Change one and the other must
// follow.
#define OSTRELL_REPLY_CHARGE "736"
#else
#define OSTRELL_BURST_CHARGE "23040000"
// Again the burst charge divided by 10000 replies: 23040000 / 10000 = 2304.
#define OSTRELL_REPLY_CHARGE "2304"
#endif
// The charge macros are string literals so that the compiler can join them into these lines; a
// number would not compile here.
constexpr const char* kBufferLine =
    "  Receive buffer: 425984 bytes granted of 16777216 asked; a "
    "burst of 5000 devices (10000 replies) takes about " OSTRELL_BURST_CHARGE;
constexpr const char* kBufferVerdict =
    "  This host: the receive buffer is 425984 bytes; a burst of 5000 devices sends 10000 "
    "replies, which take about " OSTRELL_BURST_CHARGE " bytes of it (about " OSTRELL_REPLY_CHARGE
    " per reply), so replies of a large site may be lost; raise net.core.rmem_max, e.g. sysctl -w "
    "net.core.rmem_max=16777216";
constexpr const char* kBufferVerdictChinese =
    "  "
    "本机：接收缓冲区为425984字节；5000台设备的突发发送10000个应答，约占用其中" OSTRELL_BURST_CHARGE
    "字节（每个应答约" OSTRELL_REPLY_CHARGE
    "字节），大型现场的应答可能丢失；请调高net.core.rmem_max，例如 "
    "sysctl -w net.core.rmem_max=16777216";

// Reads the report as plain text, so a name like tun<b>0 has to show up literally; if it were
// taken as markup, the tag would be missing here.
QString ReportText(DiagnoseDlg& dialog)
{
    return Child<QPlainTextEdit>(dialog, "diagnoseReport")->toPlainText();
}

} // namespace

// QObject comes first among the bases because moc requires it. The window, the fake world and the
// Search helper come from FakeWorldWindow.
class DiagnoseDlgTest : public QObject, public ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, also when a failed check returned early, so no
    // window is carried into the next test.
    void cleanup() { CloseWindow(); }

    void showsTheFindingsAndVerdictsInTheCurrentLanguage()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        // Atomic because the diagnosis runs off the GUI thread: closingStopsTheRun blocks inside
        // it while the dialog still answers.
        std::atomic<int> runs = 0;
        DiagnoseDlg dialog({[&runs](std::stop_token) {
            ++runs;
            return Report();
        }});
        QSignalSpy finished(&dialog, &DiagnoseDlg::finished);
        // Nothing here shows the dialog or starts a run, so constructing it must be enough. The
        // wait runs the event loop until the signal comes, for at most 5 seconds.
        QVERIFY(finished.wait(5000));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Diagnose"));
        // Splitting into lines makes contains() compare whole lines, so each expected text needs
        // its exact indentation and full wording, not just a part of it.
        const QStringList english = ReportText(dialog).split(u'\n');
        for (const char* line : {
                 "This host",
                 "  Port 16258: can be bound",
                 "  Other programs on the port: none",
                 kBufferLine,
                 "  Firewall: read from nftables",
                 kBufferVerdict,
                 "eth0: up, running; Ethernet; IPv4 192.168.1.20/24; firewall: open",
                 "  Search: 2 requests sent, 0 refused; 9 datagrams received, 3 kept",
                 "  Verdict: 3 devices answered",
                 "  Verdict: tun<b>0 is a VPN tunnel: devices are rarely behind one",
                 "  Verdict: requests went out but nothing came back: the host firewall "
                 "(nftables) drops UDP 16258: inet filter / input / udp dport 16258 drop",
             }) {
            QVERIFY2(english.contains(QString::fromUtf8(line)), line);
        }
        // Every word but the data follows the language, without a new run.
        ostrell::LangSwitch(kLanguageSimplifiedChinese);
        // Checked right after the switch without running the event loop, so the open dialog has to
        // update its texts within LangSwitch itself.
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("诊断"));
        const QStringList chinese = ReportText(dialog).split(u'\n');
        for (const char* line : {
                 "本机",
                 "  端口16258：可以绑定",
                 kBufferVerdictChinese,
                 "eth0：已启用，已连接；Ethernet；IPv4 192.168.1.20/24；防火墙：放行",
                 "  结论：3台设备应答",
                 "  结论：tun<b>0是VPN隧道：设备很少位于隧道之后",
                 "  结论：请求已发出，但没有任何应答：本机防火墙（nftables）丢弃UDP 16258：inet "
                 "filter / input / udp dport 16258 drop",
             }) {
            QVERIFY2(chinese.contains(QString::fromUtf8(line)), line);
        }
        // Still one run: the Chinese report was written from the findings already held.
        QCOMPARE(runs.load(), 1);
        // The language is shared by the whole process, so it is set back before the test goes on.
        ostrell::LangSwitch(kLanguageEnglish);

        // Run again runs the diagnosis once more.
        Child<QPushButton>(dialog, "diagnoseRunAgain")->click();
        QVERIFY(finished.wait(5000));
        QCOMPARE(runs.load(), 2);
    }

    // While the diagnosis runs the dialog says so; closing it stops the run.
    void closingStopsTheRun()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        // Declared outside the inner scope so that it outlives the dialog and the run that writes
        // to it.
        std::atomic<bool> stopped = false;
        {
            DiagnoseDlg dialog({[&stopped](std::stop_token stop) {
                // The run ends only on a stop request, so the checks below see a running diagnosis
                // however slow the machine is.
                while (!stop.stop_requested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                stopped = true;
                return Report();
            }});
            dialog.show();
            QTest::qWait(50);
            QVERIFY(dialog.running());
            QCOMPARE(Child<QLabel>(dialog, "diagnoseStatus")->text(),
                     QStringLiteral("Checking this host and searching every interface…"));
            // A second run cannot be started while one is in progress.
            QVERIFY(!Child<QPushButton>(dialog, "diagnoseRunAgain")->isEnabled());
        }
        // Leaving the scope destroyed the dialog. Reading the flag at once works only if the
        // destructor both requests the stop and waits for the run to return.
        QVERIFY(stopped.load());
    }

    // List -> "Diagnose..." always; the notice line's button only after a
    // search that found no device.
    void theWindowOffersItAfterASearchThatFoundNothing()
    {
        m_world = std::make_unique<ostrell::test::FakeWorld>();
        auto services = m_world->Services();
        int opened = 0;
        // Counts the calls instead of opening a dialog, so the menu action and the button can be
        // seen to reach the same service.
        services.runDiagnoseDialog = [&opened](QWidget*) { ++opened; };
        // The window must be shown before the checks below, since isVisible() is false for a child
        // of a hidden window.
        ShowWindow(std::move(services), kLanguageEnglish);
        auto* action = Child<QAction>(*m_window, "diagnoseAction");
        auto* button = Child<QPushButton>(*m_window, "diagnoseButton");
        QCOMPARE(action->text(), QStringLiteral("Diagnose…"));
        QVERIFY(action->isVisible());
        QVERIFY(!button->isVisible());

        // An empty result is what brings up the button; before any search it stays hidden.
        Search({});
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Diagnose…"));
        QCOMPARE(Child<QLabel>(*m_window, "statusLabel")->text(),
                 QStringLiteral("Device not found"));
        button->click();
        QCOMPARE(opened, 1);
        // The button is still visible from the empty search, so this checks that texts already on
        // screen change too.
        m_window->OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(button->text(), QString::fromUtf8("诊断…"));
        QCOMPARE(action->text(), QString::fromUtf8("诊断…"));
        m_window->OnLanguageMenu(kLanguageEnglish);

        // One found device hides the button again, while the menu action keeps working and raises
        // the count to 2.
        Search({ostrell::test::MakeDevice("cam", "198.18.1.10", "00:11:22:33:44:55")});
        QVERIFY(!button->isVisible());
        action->trigger();
        QCOMPARE(opened, 2);
    }

    // Repeats the empty search that shows the button in the test above, but sets no
    // runDiagnoseDialog; both entries must then stay hidden.
    void noEntryWithoutTheService()
    {
        OpenWindow(kLanguageEnglish);
        QVERIFY(!Child<QAction>(*m_window, "diagnoseAction")->isVisible());
        Search({});
        QVERIFY(!Child<QPushButton>(*m_window, "diagnoseButton")->isVisible());
    }
};

// Supplies main() with an application object and runs the private slots as tests. Q_OBJECT in a
// .cpp file needs the generated .moc included after the class.
QTEST_MAIN(DiagnoseDlgTest)
#include "diagnose_dlg_test.moc"
