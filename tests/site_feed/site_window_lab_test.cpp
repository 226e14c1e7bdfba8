// The window's sites against a real broker and agents in the lab: a site
// choice lists its devices, a change made at a simulator (through the
// window's own command) shows with the agent's confirmation on its row, a
// fleet changed at its site by nobody at this desk shows in place, an
// agent's refusal stays on its row with the reason, a Reboot through an
// agent is counted at the simulator, a killed agent's rows turn offline, and
// the sites dialog's Connect says what failed (unknown CA, wrong name,
// refused) in both languages. With OSTRELL_SCREENSHOT_DIR set it saves the
// sites dialog, "All sites" with three sites, one of them offline, and the
// refused row's answer as its tooltip shows it, in both languages.
#include "device_list/device_list_columns.h"
#include "discovery/default_credentials.h"
#include "fake_search.h"
#include "fake_sites.h"
#include "find_child.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "site_feed/console_feed.h"
#include "site_lab_support.h"
#include "sites_connect_words.h"
#include "sites_dialog/sites_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

using namespace ostrell;
using namespace std::chrono_literals;
using ostrell::test::Child;
using ostrell::test::RowOfMac;

namespace {

const sites::BrokerUrl kBroker{true, "127.0.0.1", 8883};

// Waits, handling the window's events, until `done` holds; false after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class SiteWindowLabTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<site_lab::SiteLab> m_lab;
    std::unique_ptr<DevSim> m_northSim;
    std::unique_ptr<DevSim> m_southSim;
    std::unique_ptr<site_lab::Child> m_north;
    std::unique_ptr<site_lab::Child> m_south;
    test::FakeWorld m_world;
    std::unique_ptr<CVandrelDlg> m_window;
    // The device whose agent refused a change (for the screenshots).
    std::string m_refusedMac;
    // Commands the stand-in configuration dialog gives, in its place.
    std::function<void(std::vector<DeviceInfo>&, CDeviceModifyDlg::Services&)> m_dialogDoes;

    std::filesystem::path Certs() const { return m_lab->Certs(); }
    sites::TlsFiles ConsoleFiles(const std::string& ca = "ca.crt") const
    {
        return {(Certs() / ca).string(), (Certs() / "console-desk.crt").string(),
                (Certs() / "console-desk.key").string()};
    }

    void OpenWindow(int language)
    {
        LangSwitch(language);
        CVandrelDlg::Services services = m_world.Services();
        services.makeSiteSource = [this]() -> std::unique_ptr<SiteSource> {
            return std::make_unique<ConsoleFeed>(
                ConsoleFeedSettings{kBroker, ConsoleFiles(), [] { return QString(); }});
        };
        services.runSiteModifyDialog = [this](std::vector<DeviceInfo> devices,
                                              CDeviceModifyDlg::Services senders, QWidget*) {
            if (m_dialogDoes) {
                m_dialogDoes(devices, senders);
            }
            return std::vector<SentChange>{};
        };
        m_window = std::make_unique<CVandrelDlg>(std::move(services), nullptr);
        m_window->resize(1100, 420);
        m_window->show();
    }

    QComboBox& Box() { return *Child<QComboBox>(*m_window, "interfaceList"); }
    const DeviceList& List() { return m_window->model().list(); }
    QString Status() { return Child<QLabel>(*m_window, "statusLabel")->text(); }

    // Chooses the entry once the broker has told of it.
    void Choose(const QString& text)
    {
        QVERIFY2(WaitUntil([&] { return Box().findText(text) >= 0; }), qPrintable(text));
        Box().setCurrentIndex(Box().findText(text));
    }

    QString MarksOf(const std::string& mac) { return test::MarksOf(m_window->model(), mac); }

    // A present row of the site with its devices all listed.
    bool SiteListed(int rows)
    {
        return WaitUntil([&] { return List().rowCount() == rows; });
    }

private slots:
    void initTestCase()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
        // The broker's certificate names 127.0.0.1 only: "localhost" is a wrong name.
        m_lab = std::make_unique<site_lab::SiteLab>(
            std::vector<std::string>{"north", "south", "west"}, std::vector<std::string>{"desk"});
        QVERIFY2(m_lab->Problem().empty(), m_lab->Problem().c_str());
        QCOMPARE(RunCommand({site_lab::SiteLab::CertScript(), (m_lab->Dir() / "stranger").string(),
                             "--console", "desk"}),
                 0);
        m_northSim = std::make_unique<DevSim>(LabEnv::ADeviceNamespaces()[0],
                                              std::vector<std::string>{"--count", "3"});
        m_southSim = std::make_unique<DevSim>(LabEnv::BDeviceNamespace(),
                                              std::vector<std::string>{"--count", "2"});
        QVERIFY2(m_northSim->Running(), m_northSim->Output().c_str());
        QVERIFY2(m_southSim->Running(), m_southSim->Output().c_str());
        m_north = m_lab->StartAgent({"north", LabEnv::AAddress()});
        m_south = m_lab->StartAgent({"south", LabEnv::BAddress()});
        OpenWindow(kLanguageEnglish);
    }

    void cleanupTestCase() { m_window.reset(); }

    void aSiteChoiceListsItsDevices()
    {
        Choose(QStringLiteral("Site: north"));
        QVERIFY2(SiteListed(3), m_north->Output().c_str());
        QCOMPARE(m_window->model().columnCount(), kColumnCount + 1);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(List().entry(row).site, std::string("north"));
            QVERIFY(List().cell(row, Column::IpAddress).starts_with("198.18.1."));
        }
        QCOMPARE(Status(), QStringLiteral("1 sites (0 offline), 3 devices"));
        Choose(QStringLiteral("Site: south"));
        QVERIFY(SiteListed(2));
        Choose(QStringLiteral("All sites"));
        QVERIFY(SiteListed(5));
        QCOMPARE(Status(), QStringLiteral("2 sites (0 offline), 5 devices"));
        // Nothing went out on this host's own segment.
        QCOMPARE(m_world.search->searches(), 0);
    }

    void aChangeAtASimulatorShows()
    {
        Choose(QStringLiteral("Site: south"));
        QVERIFY(SiteListed(2));
        const std::string mac = List().cell(0, Column::MacAddress);
        const std::string oldIp = List().cell(0, Column::IpAddress);
        const std::string newIp = "198.18.2.77";
        SendOutcome outcome;
        m_dialogDoes = [&](std::vector<DeviceInfo>& devices, CDeviceModifyDlg::Services& senders) {
            QCOMPARE(devices.size(), std::size_t{1});
            DeviceInfo changed = devices[0];
            changed.StoreAddressText(DeviceInfo::AddressField::IpAddress, newIp);
            outcome = senders.sendSetNetwork(changed.MacAddress(), changed.NetworkSettings(),
                                             {kDefaultUserName, kDefaultPassword});
        };
        auto* table = Child<QTableView>(*m_window, "deviceList");
        table->selectRow(RowOfMac(List(), mac));
        Child<QPushButton>(*m_window, "modifyButton")->click();
        QVERIFY2(outcome.Sent(), outcome.systemError.c_str());
        QCOMPARE(m_southSim->WaitForReceived("set-network", 1).size(), std::size_t{1});
        QVERIFY2(WaitUntil([&] {
                     const int row = RowOfMac(List(), mac);
                     return row >= 0 && List().cell(row, Column::IpAddress) == newIp;
                 }),
                 oldIp.c_str());
        // The agent's confirmation comes to the notice line and the row.
        QVERIFY(WaitUntil([&] {
            return Child<QLabel>(*m_window, "noticeLabel")
                ->text()
                .contains(QStringLiteral("confirmed"));
        }));
        QVERIFY2(WaitUntil([&] {
                     return MarksOf(mac) == QStringLiteral("Through its site's agent: confirmed");
                 }),
                 qPrintable(MarksOf(mac)));
        m_dialogDoes = {};
    }

    void aFleetChangedAtItsSiteShows()
    {
        Choose(QStringLiteral("Site: south"));
        QVERIFY(SiteListed(2));
        std::vector<std::string> macs;
        for (int row = 0; row < List().rowCount(); ++row) {
            macs.push_back(List().cell(row, Column::MacAddress));
        }
        // South's fleet comes back at other addresses, changed by nobody at
        // this desk: the agent's next search tells of it.
        m_southSim.reset();
        m_southSim = std::make_unique<DevSim>(
            LabEnv::BDeviceNamespace(),
            std::vector<std::string>{"--count", "2", "--ip-base", "198.18.2.150"});
        QVERIFY2(m_southSim->Running(), m_southSim->Output().c_str());
        QVERIFY2(
            WaitUntil([&] {
                return List().rowCount() == 2 &&
                       std::ranges::all_of(macs, [&](const std::string& mac) {
                           const int row = RowOfMac(List(), mac);
                           return row >= 0 &&
                                  List().cell(row, Column::IpAddress).starts_with("198.18.2.15");
                       });
            }),
            m_south->Output().c_str());
        for (const std::string& mac : macs) {
            QCOMPARE(List().stateColour(RowOfMac(List(), mac)), (RowColour{0, 0, 0}));
        }
    }

    void aRebootThroughAnAgentIsCountedAtTheSimulator()
    {
        Choose(QStringLiteral("Site: north"));
        QVERIFY(SiteListed(3));
        const std::string mac = List().cell(1, Column::MacAddress);
        SendOutcome outcome;
        m_dialogDoes = [&](std::vector<DeviceInfo>& devices, CDeviceModifyDlg::Services& senders) {
            outcome = senders.sendReboot(devices.at(0).MacAddress(),
                                         {kDefaultUserName, kDefaultPassword});
        };
        Child<QTableView>(*m_window, "deviceList")->selectRow(1);
        Child<QPushButton>(*m_window, "modifyButton")->click();
        QVERIFY2(outcome.Sent(), outcome.systemError.c_str());
        const auto reboots = m_northSim->WaitForReceived("reboot", 1);
        QCOMPARE(reboots.size(), std::size_t{1});
        QCOMPARE(reboots[0].targetMac, mac);
        QVERIFY(reboots[0].accepted);
        QVERIFY(m_southSim->Received("reboot").empty());
        // Sent once: no retry goes out behind the user's back.
        QTest::qWait(2000);
        QCOMPARE(m_northSim->Received("reboot").size(), std::size_t{1});

        // The agent's refusal comes back with its reason, and nothing is sent.
        m_dialogDoes = [&](std::vector<DeviceInfo>& devices, CDeviceModifyDlg::Services& senders) {
            DeviceInfo changed = devices.at(0);
            changed.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.1.300");
            outcome = senders.sendSetNetwork(changed.MacAddress(), changed.NetworkSettings(),
                                             {kDefaultUserName, kDefaultPassword});
        };
        Child<QPushButton>(*m_window, "modifyButton")->click();
        QCOMPARE(outcome.status, SendEnd::AgentRefused);
        QVERIFY2(DescribeSendOutcome(outcome).starts_with("the site's agent did not send it: ") &&
                     outcome.systemError.size() > 0,
                 DescribeSendOutcome(outcome).c_str());
        QVERIFY(m_northSim->Received("set-network").empty());
        // The refusal and its reason stay on the device's row.
        const QString refused = QStringLiteral("Through its site's agent: refused: ") +
                                QString::fromStdString(outcome.systemError);
        QVERIFY2(WaitUntil([&] { return MarksOf(mac) == refused; }), qPrintable(MarksOf(mac)));
        m_refusedMac = mac;
        m_dialogDoes = {};
    }

    void wrongCaWrongNameAndRefusedGiveTheirWords_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("broker");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("words");
        const QString stranger =
            QString::fromStdString((m_lab->Dir() / "stranger" / "ca.crt").string());
        const QString ca = QString::fromStdString((Certs() / "ca.crt").string());
        QTest::newRow("unknown CA") << kLanguageEnglish << u"mqtts://127.0.0.1:8883"_qs << stranger
                                    << u"TLS: the broker's certificate is not signed by the CA "
                                       u"chosen (unknown CA)."_qs;
        QTest::newRow("zh unknown CA")
            << kLanguageSimplifiedChinese << u"mqtts://127.0.0.1:8883"_qs << stranger
            << u"TLS：代理服务器的证书不是所选CA签发的（未知CA）。"_qs;
        QTest::newRow("wrong name") << kLanguageEnglish << u"mqtts://localhost:8883"_qs << ca
                                    << u"TLS: the broker's certificate is not made out to "
                                       u"localhost (wrong name)."_qs;
        QTest::newRow("refused") << kLanguageEnglish << u"mqtts://127.0.0.1:8884"_qs << ca
                                 << u"127.0.0.1 refused the connection on port 8884: no broker "
                                    u"listens there."_qs;
        QTest::newRow("zh refused")
            << kLanguageSimplifiedChinese << u"mqtts://127.0.0.1:8884"_qs << ca
            << u"127.0.0.1的端口8884拒绝连接：那里没有代理服务器在监听。"_qs;
        QTest::newRow("connected") << kLanguageEnglish << u"mqtts://127.0.0.1:8883"_qs << ca
                                   << u"Connected as the console desk."_qs;
    }
    void wrongCaWrongNameAndRefusedGiveTheirWords()
    {
        QFETCH(int, language);
        QFETCH(QString, broker);
        QFETCH(QString, ca);
        QFETCH(QString, words);
        LangSwitch(language);
        const sites::TlsFiles files = ConsoleFiles();
        QCOMPARE(test::ConnectWords({broker, ca, QString::fromStdString(files.certFile),
                                     QString::fromStdString(files.keyFile)}),
                 words);
        LangSwitch(kLanguageEnglish);
    }

    void aKilledAgentsRowsTurnOffline()
    {
        Choose(QStringLiteral("All sites"));
        QVERIFY(SiteListed(5));
        m_north->Signal(SIGKILL);
        // The broker sends the will when one and a half keep-alives pass.
        QVERIFY2(
            WaitUntil([&] { return Status() == QStringLiteral("2 sites (1 offline), 5 devices"); },
                      20s),
            qPrintable(Status()));
        int offline = 0;
        for (int row = 0; row < List().rowCount(); ++row) {
            const bool marked = HasMark(List().marks(row), MarkKind::SiteOffline);
            QCOMPARE(marked, List().entry(row).site == "north");
            offline += marked ? 1 : 0;
        }
        QCOMPARE(offline, 3);
        int row = 0;
        while (List().entry(row).site != "north") {
            ++row;
        }
        const QString mark =
            m_window->model()
                .data(m_window->model().index(row, static_cast<int>(Column::IpAddress)),
                      Qt::AccessibleDescriptionRole)
                .toString();
        QVERIFY2(mark.startsWith(
                     QStringLiteral("Site north is offline: its agent last came online at ")),
                 qPrintable(mark));
    }

    void screenshots()
    {
        const QByteArray where = qgetenv("OSTRELL_SCREENSHOT_DIR");
        if (where.isEmpty()) {
            QSKIP("OSTRELL_SCREENSHOT_DIR names no folder");
        }
        // A third site that goes offline beside the two above (north is down).
        auto west = m_lab->StartAgent({"west", LabEnv::A2Address()});
        site_lab::AgentStart north{"north", LabEnv::AAddress()};
        north.log = "agent-north-again.log";
        m_north = m_lab->StartAgent(north);
        QVERIFY(WaitUntil([&] { return Box().findText(QStringLiteral("Site: west")) >= 0; }));
        QVERIFY(WaitUntil(
            [&] { return Status() == QStringLiteral("3 sites (0 offline), 8 devices"); }, 30s));
        west->Signal(SIGKILL);
        QVERIFY2(
            WaitUntil([&] { return Status() == QStringLiteral("3 sites (1 offline), 8 devices"); },
                      20s),
            qPrintable(Status()));
        for (const auto& [language, word] :
             {std::pair{kLanguageEnglish, "English"},
              std::pair{kLanguageSimplifiedChinese, "SimpleChinese"}}) {
            LangSwitch(language);
            // The Site column and the IP column's marks in view.
            m_window->resize(1400, 420);
            QScrollBar* across = Child<QTableView>(*m_window, "deviceList")->horizontalScrollBar();
            across->setValue(across->maximum());
            QTest::qWait(300);
            const QString stem =
                QString::fromUtf8(where) + QStringLiteral("/sites-") + QLatin1String(word);
            QVERIFY(m_window->grab().save(stem + QStringLiteral("-all.png")));
            // The refused row's answer, as its tooltip shows it on the screen.
            QTableView* table = Child<QTableView>(*m_window, "deviceList");
            const QModelIndex refusedIp = m_window->model().index(
                RowOfMac(List(), m_refusedMac), static_cast<int>(Column::IpAddress));
            const QRect cell = table->visualRect(table->model()->index(
                RowOfMac(List(), m_refusedMac), static_cast<int>(Column::IpAddress)));
            const QPoint at = table->viewport()->mapToGlobal(cell.center());
            QToolTip::showText(at, m_window->model().data(refusedIp, Qt::ToolTipRole).toString(),
                               table->viewport());
            QTest::qWait(300);
            const QRect around = QRect(at - QPoint(200, 60), QSize(900, 140));
            QVERIFY(m_window->screen()
                        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                        .save(stem + QStringLiteral("-answer.png")));
            QToolTip::hideText();
            SitesDlg dialog(SitesDlg::Services::Real(),
                            {QStringLiteral("mqtts://127.0.0.1:8883"),
                             QString::fromStdString(ConsoleFiles().caFile),
                             QString::fromStdString(ConsoleFiles().certFile),
                             QString::fromStdString(ConsoleFiles().keyFile)},
                            QString());
            dialog.show();
            QSignalSpy checked(&dialog, &SitesDlg::checked);
            Child<QPushButton>(dialog, "sitesConnect")->click();
            QVERIFY(checked.wait(15000));
            QTest::qWait(200);
            QVERIFY(dialog.grab().save(stem + QStringLiteral("-dialog.png")));
        }
        LangSwitch(kLanguageEnglish);
    }
};

QTEST_MAIN(SiteWindowLabTest)
#include "site_window_lab_test.moc"
