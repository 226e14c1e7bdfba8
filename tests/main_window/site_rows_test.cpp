// The window's sites on the offscreen platform with a stand-in source: the
// interface box's site entries, a site's rows as pictures change (new red
// until the next look, gone grey, changed in place), the Site column, the
// offline mark and the status label in both languages, a look asked of the
// agents, commands routed by site and answered late without freezing the
// window, each device's latest answer on its row (kept across pictures and
// a spell on a local interface, replaced by a new command, taken by a look),
// a plan at one site (its picture for the check, its agent for the
// commands; none at "All sites" or an offline site), and a device page only
// where this host has a route. Without a source the window is as it always
// was.
#include "config_dialog/device_modify_dlg.h"
#include "device_list/device_list_columns.h"
#include "fake_search.h"
#include "fake_sites.h"
#include "fake_window.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "i18n/lang.h"
#include "i18n/lang_qt.h"
#include "i18n/lang_table.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "plan_dialog/plan_table_model.h"
#include "plan_dialog/site_plan_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>

using namespace ostrell;
using ostrell::test::Child;
using ostrell::test::FakeSites;
using ostrell::test::RowOfMac;
using ostrell::test::SiteDevice;

namespace {

const RowColour kBlack{0, 0, 0};
const RowColour kRed{255, 0, 0};
const RowColour kGrey{128, 128, 128};

QStringList Entries(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) {
        texts << box.itemText(i);
    }
    return texts;
}

SitesPicture TwoSites(bool southOnline = true)
{
    SitesPicture picture;
    picture.connected = true;
    picture.sites = {{"north", true, "2027-01-03T10:00:00Z"},
                     {"south", southOnline, "2027-01-03T09:00:00Z"}};
    picture.devices = {SiteDevice("north", "gate", "198.18.1.20", "00:00:00:00:01:01"),
                       SiteDevice("north", "hall", "198.18.1.21", "00:00:00:00:01:02"),
                       SiteDevice("south", "yard", "198.18.2.20", "00:00:00:00:02:01")};
    if (!southOnline) {
        SetMark(picture.devices[2].marks,
                {MarkKind::SiteOffline, {"south", "2027-01-03T09:00:00Z"}});
    }
    return picture;
}

// The picture with each site's run and revisions, as the console's feed
// gives it: `revisions` numbers the sites and devices in order.
SitesPicture WithRuns(SitesPicture picture, std::uint64_t revisions)
{
    std::size_t first = 0;
    for (SiteStatus& site : picture.sites) {
        site.firstDevice = first;
        while (first < picture.devices.size() && picture.devices[first].site == site.name) {
            picture.devices[first].revision = revisions + 100 + first;
            ++first;
        }
        site.deviceCount = first - site.firstDevice;
        site.revision = revisions++;
    }
    return picture;
}

std::vector<std::string> ShownMacsAndNames(const DeviceList& list)
{
    std::vector<std::string> shown;
    for (int row = 0; row < list.rowCount(); ++row) {
        shown.push_back(list.cell(row, Column::MacAddress) + " " +
                        list.cell(row, Column::DeviceName));
    }
    return shown;
}

} // namespace

class SiteRowsTest : public QObject, public test::FakeWorldWindow
{
    Q_OBJECT

    FakeSites* m_sites = nullptr;
    // What the user does in the configuration dialog; unset: no dialog.
    std::function<void(CDeviceModifyDlg&)> m_inDialog;
    // In the dialog's place when set: what it sends, with the window's senders.
    std::function<void(const std::vector<DeviceInfo>&, CDeviceModifyDlg::Services&)> m_sends;
    // What the user does in the plan dialog, and how often it opened.
    std::function<void(SitePlanDlg&)> m_inPlan;
    int m_planRuns = 0;
    QTemporaryDir m_directory;

    CVandrelDlg& OpenWithSites(int language)
    {
        m_world = std::make_unique<test::FakeWorld>();
        CVandrelDlg::Services services = m_world->Services();
        services.makeSiteSource = [this]() -> std::unique_ptr<SiteSource> {
            auto sites = std::make_unique<FakeSites>();
            m_sites = sites.get();
            return sites;
        };
        services.runSiteModifyDialog = [this](std::vector<DeviceInfo> devices,
                                              CDeviceModifyDlg::Services senders, QWidget* parent) {
            m_world->modifyDialogRuns.push_back(devices);
            if (m_sends) {
                m_sends(devices, senders);
                return std::vector<SentChange>{};
            }
            if (!m_inDialog) {
                return std::vector<SentChange>{};
            }
            // The real dialog, shown as exec() shows it, driven by the test.
            CDeviceModifyDlg dialog(std::move(devices), std::move(senders), parent);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            m_inDialog(dialog);
            return dialog.sentChanges();
        };
        services.runSitePlanDialog = [this](SearchFunction search,
                                            CDeviceModifyDlg::Services senders, QWidget* parent) {
            ++m_planRuns;
            // The real dialog with the window's site search and sender.
            SitePlanDlg::Services plan =
                SitePlanDlg::Services::Real(std::move(search), std::move(senders.sendSetNetwork));
            plan.gapMs = 1;
            plan.verifyTimeoutMs = 5000;
            SitePlanDlg dialog(std::move(plan), std::nullopt, parent);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            if (m_inPlan) {
                m_inPlan(dialog);
            }
            return dialog.sentChanges();
        };
        return ShowWindow(std::move(services), language);
    }

    QComboBox& Box() { return *Child<QComboBox>(*m_window, "interfaceList"); }
    const DeviceList& List() { return m_window->model().list(); }
    void Choose(const QString& text)
    {
        const int entry = Box().findText(text);
        QVERIFY2(entry >= 0, qPrintable(text));
        Box().setCurrentIndex(entry);
    }
    QString MarksOf(const std::string& mac) { return test::MarksOf(m_window->model(), mac); }
    // Modify on the rows of these devices, the stand-in dialog sending with
    // `sends`.
    void ModifyRows(
        const std::vector<std::string>& macs,
        std::function<void(const std::vector<DeviceInfo>&, CDeviceModifyDlg::Services&)> sends)
    {
        auto* table = Child<QTableView>(*m_window, "deviceList");
        table->clearSelection();
        for (const std::string& mac : macs) {
            table->selectionModel()->select(table->model()->index(RowOfMac(List(), mac), 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        }
        m_sends = std::move(sends);
        Child<QPushButton>(*m_window, "modifyButton")->click();
        m_sends = {};
    }

private slots:
    void cleanup()
    {
        SetMessageHandler({});
        m_inDialog = {};
        m_sends = {};
        m_inPlan = {};
        m_planRuns = 0;
        m_sites = nullptr;
        CloseWindow();
    }

    void withoutABrokerNothingChanges()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QCOMPARE(Entries(Box()),
                 (QStringList{u"Interface 0: 198.18.1.1"_qs, u"Interface 1: 198.18.11.1"_qs,
                              u"Interface 2: 198.18.2.1"_qs, u"All interfaces"_qs}));
        QCOMPARE(window.model().columnCount(), kColumnCount);
        QVERIFY(window.findChild<QAction*>(QStringLiteral("sitesAction")) == nullptr);
    }

    void theSitesFollowTheLocalEntriesInBothLanguages()
    {
        OpenWithSites(kLanguageEnglish);
        QCOMPARE(m_sites->starts, 1);
        // Before the broker told of any site: every site's entry alone.
        QCOMPARE(Entries(Box()).mid(4), QStringList{u"All sites"_qs});
        m_sites->Show(TwoSites());
        QCOMPARE(Entries(Box()).mid(4),
                 (QStringList{u"Site: north"_qs, u"Site: south"_qs, u"All sites"_qs}));
        LangSwitch(kLanguageSimplifiedChinese);
        QCOMPARE(Entries(Box()).mid(4),
                 (QStringList{u"站点：north"_qs, u"站点：south"_qs, u"所有站点"_qs}));
        LangSwitch(kLanguageEnglish);
    }

    void aSiteShowsItsDevicesWithASiteColumnAndTheLocalRowsComeBack()
    {
        CVandrelDlg& window = OpenWithSites(kLanguageEnglish);
        Search({test::MakeDevice("local", "198.18.1.50", "00:00:00:00:09:09")});
        QCOMPARE(List().rowCount(), 1);
        const QString localStatus = Child<QLabel>(window, "statusLabel")->text();
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("Site: north"));
        QCOMPARE(List().rowCount(), 2);
        QCOMPARE(window.model().columnCount(), kColumnCount + 1);
        QCOMPARE(window.model().headerData(kColumnCount, Qt::Horizontal).toString(),
                 QStringLiteral("Site"));
        QCOMPARE(window.model().data(window.model().index(0, kColumnCount)).toString(),
                 QStringLiteral("north"));
        QCOMPARE(Child<QLabel>(window, "statusLabel")->text(),
                 QStringLiteral("1 sites (0 offline), 2 devices"));
        Choose(QStringLiteral("All sites"));
        QCOMPARE(List().rowCount(), 3);
        QCOMPARE(Child<QLabel>(window, "statusLabel")->text(),
                 QStringLiteral("2 sites (0 offline), 3 devices"));
        // A click on the Site header sorts by site, and the header says so.
        window.OnColumnClick(kColumnCount);
        window.OnColumnClick(kColumnCount);
        QCOMPARE(List().entry(0).site, std::string("south"));
        QCOMPARE(window.model().headerData(kColumnCount, Qt::Horizontal, kSortOrderRole),
                 QVariant::fromValue(Qt::DescendingOrder));
        Choose(QStringLiteral("Interface 0: 198.18.1.1"));
        QCOMPARE(window.model().columnCount(), kColumnCount);
        QCOMPARE(List().rowCount(), 1);
        QCOMPARE(List().cell(0, Column::MacAddress), std::string("00:00:00:00:09:09"));
        QCOMPARE(Child<QLabel>(window, "statusLabel")->text(), localStatus);
    }

    void anotherBrokerFromTheSitesDialogStartsAfresh()
    {
        int sources = 0;
        bool changed = true;
        m_world = std::make_unique<test::FakeWorld>();
        CVandrelDlg::Services services = m_world->Services();
        services.makeSiteSource = [&, this]() -> std::unique_ptr<SiteSource> {
            ++sources;
            auto sites = std::make_unique<FakeSites>();
            m_sites = sites.get();
            return sites;
        };
        services.runSitesDialog = [&changed](QWidget*) { return changed; };
        CVandrelDlg& window = ShowWindow(std::move(services), kLanguageEnglish);
        auto* sitesAction = window.findChild<QAction*>(QStringLiteral("sitesAction"));
        QVERIFY(sitesAction != nullptr);
        QCOMPARE(sitesAction->text(), QStringLiteral("Sites\u2026"));
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("Site: south"));
        QCOMPARE(List().rowCount(), 1);
        sitesAction->trigger();
        QCOMPARE(sources, 2);
        QVERIFY(!window.showingSites());
        QCOMPARE(window.model().columnCount(), kColumnCount);
        QCOMPARE(Entries(Box()).mid(4), QStringList{u"All sites"_qs});
        // The new source's answers reach the notice line too.
        emit m_sites->commandAnswered(
            {"south", "00:00:00:00:02:01", SiteAnswerState::Sent, {}, false});
        Choose(QStringLiteral("All sites"));
        QVERIFY(Child<QLabel>(window, "noticeLabel")
                    ->text()
                    .contains(QStringLiteral("(site south): sent")));
        changed = false;
        sitesAction->trigger();
        QCOMPARE(sources, 2);
    }

    void theExportNamesEachRowsSite()
    {
        OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("All sites"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("sites.csv"));
        m_world->exportPaths.push_back(path);
        m_window->OnExportMenu();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // The site first, before the device's own columns.
        QVERIFY2(lines[0].startsWith(QStringLiteral("site,name,")), qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(QStringLiteral("north,gate,")));
        QVERIFY(lines[3].startsWith(QStringLiteral("south,yard,")));
    }

    void rowsChangeLiveNewUntilTheNextLookGoneGrey()
    {
        OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("Site: north"));
        // The first picture is what was there: no row is new.
        QCOMPARE(List().stateColour(RowOfMac(List(), "00:00:00:00:01:01")), kBlack);

        SitesPicture next = TwoSites();
        next.devices[0] = SiteDevice("north", "gate renamed", "198.18.1.30", "00:00:00:00:01:01");
        next.devices[1].present = false;
        next.devices.push_back(SiteDevice("north", "new", "198.18.1.22", "00:00:00:00:01:03"));
        m_sites->Show(next);
        const int gate = RowOfMac(List(), "00:00:00:00:01:01");
        QCOMPARE(List().cell(gate, Column::DeviceName), std::string("gate renamed"));
        QCOMPARE(List().cell(gate, Column::IpAddress), std::string("198.18.1.30"));
        QCOMPARE(List().stateColour(gate), kBlack);
        QCOMPARE(List().stateColour(RowOfMac(List(), "00:00:00:00:01:02")), kGrey);
        QCOMPARE(List().stateColour(RowOfMac(List(), "00:00:00:00:01:03")), kRed);

        // Search (and F5) asks this site's agent, and the look ends "new".
        Child<QPushButton>(*m_window, "searchButton")->click();
        QCOMPARE(m_sites->searches, std::vector<std::string>{"north"});
        QCOMPARE(List().stateColour(RowOfMac(List(), "00:00:00:00:01:03")), kBlack);
        QCOMPARE(m_world->search->searches(), 0);
        Choose(QStringLiteral("All sites"));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QCOMPARE(m_sites->searches, (std::vector<std::string>{"north", ""}));

        // A device no longer reported goes.
        m_sites->Show(TwoSites());
        QCOMPARE(RowOfMac(List(), "00:00:00:00:01:03"), -1);
    }

    void aLargePictureGoesInOverTurnsAndNoneOfItIsNew()
    {
        OpenWithSites(kLanguageEnglish);
        Choose(QStringLiteral("All sites"));
        // Three sites of 6,000: more than one turn of the window's thread
        // adds, so whole sites go in over turns, in the picture's order.
        SitesPicture large;
        large.connected = true;
        for (const char* site : {"east", "north", "south"}) {
            large.sites.push_back({site, true, "2027-01-03T10:00:00Z"});
            for (int i = 0; i < 6000; ++i) {
                char mac[18];
                std::snprintf(mac, sizeof mac, "02:00:00:00:%02X:%02X", i / 256, i % 256);
                large.devices.push_back(SiteDevice(site, "cam", "198.18.1.20", mac));
            }
        }
        large = WithRuns(std::move(large), 1);
        m_sites->Show(large);
        QVERIFY(List().rowCount() < 18000);
        QTRY_COMPARE(List().rowCount(), 18000);
        for (const int row : {0, 8999, 17999}) {
            QCOMPARE(List().stateColour(row), kBlack);
        }
        // What joins after the whole picture is new.
        SitesPicture joined = large;
        joined.devices.push_back(SiteDevice("south", "new", "198.18.1.21", "02:00:00:01:00:00"));
        m_sites->Show(WithRuns(std::move(joined), 10));
        QTRY_COMPARE(List().rowCount(), 18001);
        QCOMPARE(List().stateColour(RowOfMac(List(), "02:00:00:01:00:00")), kRed);
    }

    void anOfflineSitesRowsStayMarkedWithTheirLastBirth_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mark");
        QTest::newRow("English") << kLanguageEnglish
                                 << QStringLiteral("2 sites (1 offline), 3 devices")
                                 << QStringLiteral("Site south is offline: its agent last came "
                                                   "online at 2027-01-03T09:00:00Z.");
        QTest::newRow("Chinese") << kLanguageSimplifiedChinese << u"2个站点（1个离线），3台设备"_qs
                                 << u"站点south离线：其代理最后一次上线于2027-01-03T09:00:00Z。"_qs;
    }
    void anOfflineSitesRowsStayMarkedWithTheirLastBirth()
    {
        QFETCH(int, language);
        QFETCH(QString, status);
        QFETCH(QString, mark);
        CVandrelDlg& window = OpenWithSites(language);
        m_sites->Show(TwoSites(false));
        Box().setCurrentIndex(Box().count() - 1);
        const int yard = RowOfMac(List(), "00:00:00:00:02:01");
        QVERIFY(yard >= 0);
        const QModelIndex ip = window.model().index(yard, static_cast<int>(Column::IpAddress));
        QCOMPARE(window.model().data(ip, Qt::AccessibleDescriptionRole).toString(), mark);
        QVERIFY(window.model()
                    .data(ip, Qt::ToolTipRole)
                    .toString()
                    .contains(mark.left(mark.size() - 1)));
        QVERIFY(!window.model().data(ip, Qt::DecorationRole).isNull());
        QCOMPARE(Child<QLabel>(window, "statusLabel")->text(), status);
        QCOMPARE(Child<QLabel>(window, "statusLabel")->accessibleName(), QString());
        LangSwitch(kLanguageEnglish);
    }

    void modifyGoesToEachDevicesSiteAndNeverToAnOfflineOne()
    {
        CVandrelDlg& window = OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites(false));
        Box().setCurrentIndex(Box().count() - 1);
        auto* table = Child<QTableView>(window, "deviceList");
        table->selectRow(RowOfMac(List(), "00:00:00:00:01:01"));
        Child<QPushButton>(window, "modifyButton")->click();
        QCOMPARE(m_sites->routed.size(), std::size_t{1});
        QCOMPARE(m_sites->routed[0],
                 (std::map<std::string, std::string>{{"00:00:00:00:01:01", "north"}}));
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{1});
        QVERIFY(m_world->modifyDialogRuns[0].size() == 1);

        QString warned;
        SetMessageHandler([&warned](QWidget*, const MessageRequest& request) {
            warned = request.text;
            return MessageAnswer::Ok;
        });
        table->selectRow(RowOfMac(List(), "00:00:00:00:02:01"));
        Child<QPushButton>(window, "modifyButton")->click();
        QCOMPARE(warned,
                 QStringLiteral("Site south is offline: the command cannot reach its agent."));
        QCOMPARE(m_sites->routed.size(), std::size_t{1});
        QCOMPARE(m_world->search->searches(), 0);
    }

    void aLateAnswerLeavesTheWindowLiveAndIsSentOnce_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("warning");
        QTest::newRow("sent") << kLanguageEnglish << true
                              << QStringLiteral("00:00:00:00:01:01 (site north): sent")
                              << QString();
        QTest::newRow("refused, in Chinese")
            << kLanguageSimplifiedChinese << false
            << u"00:00:00:00:01:01（站点north）：已拒绝：wrong password"_qs
            << u"发往 00:00:00:00:01:01 的命令未能发出：the site's agent did not send it: "
               u"wrong password"_qs;
    }
    void aLateAnswerLeavesTheWindowLiveAndIsSentOnce()
    {
        QFETCH(int, language);
        QFETCH(bool, sent);
        QFETCH(QString, answer);
        QFETCH(QString, warning);
        CVandrelDlg& window = OpenWithSites(language);
        m_sites->Show(TwoSites());
        Choose(language == kLanguageEnglish ? QStringLiteral("Site: north") : u"站点：north"_qs);

        // The agent answers only once the window's thread has shown a new
        // row and a second press of Reboot: a window that stood still while
        // waiting would leave it unanswered.
        std::promise<void> windowMoved;
        std::shared_future<void> moved = windowMoved.get_future().share();
        std::atomic<int> sends{0};
        FakeSites* sites = m_sites;
        m_sites->senders.sendReboot = [&, sites, moved](std::string_view mac,
                                                        const Credentials&) -> SendOutcome {
            ++sends;
            if (moved.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                return {SendEnd::AgentRefused, "the window stood still"};
            }
            // Told from the sender's thread, as the real source does.
            emit sites->commandAnswered(
                {"north", std::string(mac), sent ? SiteAnswerState::Sent : SiteAnswerState::Refused,
                 sent ? std::string() : std::string("wrong password"), false});
            return sent ? SendOutcome{SendEnd::Sent, {}}
                        : SendOutcome{SendEnd::AgentRefused, "wrong password"};
        };
        m_sites->senders.defaultPassword = [] { return QStringLiteral("secret"); };
        QStringList warned;
        SetMessageHandler([&warned](QWidget*, const MessageRequest& request) {
            warned << request.text;
            return MessageAnswer::Ok;
        });
        int rowsWhileWaiting = 0;
        m_inDialog = [&](CDeviceModifyDlg& dialog) {
            auto* reboot = Child<QPushButton>(dialog, "rebootButton");
            QTimer::singleShot(50, &dialog, [&, reboot] {
                SitesPicture next = TwoSites();
                next.devices.push_back(
                    SiteDevice("north", "dock", "198.18.1.22", "00:00:00:00:01:03"));
                m_sites->Show(std::move(next));
                rowsWhileWaiting = List().rowCount();
                QTest::mouseClick(reboot, Qt::LeftButton);
                windowMoved.set_value();
            });
            reboot->click();
        };
        Child<QTableView>(window, "deviceList")->selectRow(RowOfMac(List(), "00:00:00:00:01:01"));
        Child<QPushButton>(window, "modifyButton")->click();

        QCOMPARE(rowsWhileWaiting, 3);
        QCOMPARE(sends.load(), 1);
        QCOMPARE(warned, warning.isEmpty() ? QStringList() : QStringList{warning});
        QTRY_COMPARE(Child<QLabel>(window, "noticeLabel")->text(), answer);
        QCOMPARE(m_world->search->searches(), 0);
        LangSwitch(kLanguageEnglish);
    }

    void eachDevicesAnswerStaysOnItsRowUntilANewCommandOrLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English")
            << kLanguageEnglish << u"All sites"_qs
            << u"Through its site's agent: sent; waiting for the agent to see the change in the "
               u"device's answers"_qs
            << u"Through its site's agent: confirmed"_qs
            << u"Through its site's agent: refused: wrong password"_qs
            << u"Through its site's agent: no answer from the agent"_qs
            << u"Through its site's agent: sent"_qs
            << u"00:00:00:00:01:02 (site north): accepted\n"
               u"00:00:00:00:01:02 (site north): refused: wrong password\n"
               u"00:00:00:00:02:01 (site south): no answer from the agent"_qs;
        QTest::newRow("Chinese") << kLanguageSimplifiedChinese << u"所有站点"_qs
                                 << u"经由其站点的代理：已发送，等待代理在设备的应答中看到此更改"_qs
                                 << u"经由其站点的代理：已确认"_qs
                                 << u"经由其站点的代理：已拒绝：wrong password"_qs
                                 << u"经由其站点的代理：代理无应答"_qs
                                 << u"经由其站点的代理：已发送"_qs
                                 << u"00:00:00:00:01:02（站点north）：已接受\n"
                                    u"00:00:00:00:01:02（站点north）：已拒绝：wrong password\n"
                                    u"00:00:00:00:02:01（站点south）：代理无应答"_qs;
    }
    void eachDevicesAnswerStaysOnItsRowUntilANewCommandOrLook()
    {
        QFETCH(int, language);
        QFETCH(QString, entry);
        QFETCH(QString, waiting);
        QFETCH(QString, confirmed);
        QFETCH(QString, refused);
        QFETCH(QString, none);
        QFETCH(QString, sent);
        QFETCH(QString, notice);
        const std::string gate = "00:00:00:00:01:01";
        const std::string hall = "00:00:00:00:01:02";
        const std::string yard = "00:00:00:00:02:01";
        CVandrelDlg& window = OpenWithSites(language);
        m_sites->Show(TwoSites());
        Choose(entry);
        // The agents answer as the real source tells it, from the sender's
        // thread: gate's change is sent and waits for its confirmation,
        // hall's agent refuses, and south's agent never answers.
        FakeSites* sites = m_sites;
        m_sites->senders.sendSetNetwork =
            [sites](std::string_view mac, std::span<const std::uint8_t, kNetworkSettingsSize>,
                    const Credentials&) -> SendOutcome {
            const std::string device(mac);
            const std::string site = device == "00:00:00:00:02:01" ? "south" : "north";
            const auto tell = [&](SiteAnswerState state, std::string reason = {}) {
                emit sites->commandAnswered({site, device, state, std::move(reason), true});
            };
            if (site == "south") {
                tell(SiteAnswerState::NoAnswer);
                return {SendEnd::AgentRefused, "no answer from the agent"};
            }
            tell(SiteAnswerState::Accepted);
            if (device == "00:00:00:00:01:02") {
                tell(SiteAnswerState::Refused, "wrong password");
                return {SendEnd::AgentRefused, "wrong password"};
            }
            tell(SiteAnswerState::Sent);
            return {SendEnd::Sent, {}};
        };
        const auto setAll = [](const std::vector<DeviceInfo>& devices,
                               CDeviceModifyDlg::Services& senders) {
            for (const DeviceInfo& device : devices) {
                senders.sendSetNetwork(device.MacAddress(), device.NetworkSettings(),
                                       {"admin", "secret"});
            }
        };
        ModifyRows({gate, hall, yard}, setAll);
        QCOMPARE(m_world->modifyDialogRuns.back().size(), std::size_t{3});
        QTRY_COMPARE(MarksOf(yard), none);
        QCOMPARE(MarksOf(gate), waiting);
        QCOMPARE(MarksOf(hall), refused);
        // The notice line keeps the last three answers, in the window's language.
        QCOMPARE(Child<QLabel>(window, "noticeLabel")->text(), notice);
        const QModelIndex hallIp =
            window.model().index(RowOfMac(List(), hall), static_cast<int>(Column::IpAddress));
        QVERIFY(window.model().data(hallIp, Qt::ToolTipRole).toString().contains(refused));
        QVERIFY(!window.model().data(hallIp, Qt::DecorationRole).isNull());

        // The marks are the devices', not the pictures' nor the list's.
        SitesPicture next = TwoSites();
        next.devices[1] = SiteDevice("north", "hall renamed", "198.18.1.31", hall);
        m_sites->Show(next);
        QCOMPARE(List().cell(RowOfMac(List(), hall), Column::DeviceName),
                 std::string("hall renamed"));
        QCOMPARE(MarksOf(hall), refused);
        Box().setCurrentIndex(0);
        QCOMPARE(RowOfMac(List(), hall), -1);
        Choose(entry);
        QCOMPARE(MarksOf(gate), waiting);
        QCOMPARE(MarksOf(hall), refused);
        QCOMPARE(MarksOf(yard), none);

        // The agent's later word on gate, and a new command to hall: each
        // replaces what the row said.
        emit m_sites->commandAnswered({"north", gate, SiteAnswerState::Confirmed, {}, true});
        QTRY_COMPARE(MarksOf(gate), confirmed);
        m_sites->senders.sendReboot = [sites](std::string_view mac,
                                              const Credentials&) -> SendOutcome {
            emit sites->commandAnswered(
                {"north", std::string(mac), SiteAnswerState::Sent, {}, false});
            return {SendEnd::Sent, {}};
        };
        ModifyRows({hall},
                   [](const std::vector<DeviceInfo>& devices, CDeviceModifyDlg::Services& senders) {
                       senders.sendReboot(devices.at(0).MacAddress(), {"admin", "secret"});
                   });
        QTRY_COMPARE(MarksOf(hall), sent);
        QCOMPARE(MarksOf(gate), confirmed);

        // A look takes the final answers away; a change still waiting for its
        // confirmation keeps saying so.
        ModifyRows({gate}, setAll);
        QTRY_COMPARE(MarksOf(gate), waiting);
        Child<QPushButton>(window, "searchButton")->click();
        QCOMPARE(MarksOf(gate), waiting);
        QCOMPARE(MarksOf(hall), QString());
        QCOMPARE(MarksOf(yard), QString());
        QVERIFY(window.model()
                    .data(window.model().index(RowOfMac(List(), yard),
                                               static_cast<int>(Column::IpAddress)),
                          Qt::DecorationRole)
                    .isNull());
        QCOMPARE(m_world->search->searches(), 0);
        LangSwitch(kLanguageEnglish);
    }

    void aPlanAtOneSiteIsCheckedAgainstItsPictureAndSentThroughItsAgent_data()
    {
        QTest::addColumn<int>("pictureLagMs");
        QTest::newRow("the picture comes with the answer") << 0;
        // The agent publishes a change at its next watch search, not when it
        // answers: the verification keeps looking past one look's wait.
        QTest::newRow("the picture comes seconds after the answer") << 2500;
    }
    void aPlanAtOneSiteIsCheckedAgainstItsPictureAndSentThroughItsAgent()
    {
        QFETCH(int, pictureLagMs);
        CVandrelDlg& window = OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("Site: north"));
        auto* planAction = Child<QAction>(window, "planAction");
        QVERIFY(planAction->isEnabled());

        // gate takes its change (the next picture shows it), hall's agent
        // refuses; yard is south's, so not found at north.
        QFile file(m_directory.filePath(QStringLiteral("plan.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mac,ip\n"
                   "00:00:00:00:01:01,198.18.1.61\n"
                   "00:00:00:00:01:02,198.18.1.62\n"
                   "00:00:00:00:02:01,198.18.2.61\n");
        file.close();
        struct Send
        {
            std::string mac;
            std::string user;
            std::string password;
        };
        std::mutex sendsMutex;
        std::vector<Send> sends;
        FakeSites* sites = m_sites;
        m_sites->senders.sendSetNetwork =
            [&, sites](std::string_view mac, std::span<const std::uint8_t, kNetworkSettingsSize>,
                       const Credentials& credentials) -> SendOutcome {
            {
                const std::lock_guard lock(sendsMutex);
                sends.push_back({std::string(mac), std::string(credentials.userName),
                                 std::string(credentials.password)});
            }
            if (mac != "00:00:00:00:01:01") {
                return {SendEnd::AgentRefused, "wrong password"};
            }
            // The agent's next picture, as the real source brings it.
            QMetaObject::invokeMethod(sites, [sites, pictureLagMs] {
                QTimer::singleShot(pictureLagMs, sites, [sites] {
                    SitesPicture next = TwoSites();
                    next.devices[0] =
                        SiteDevice("north", "gate", "198.18.1.61", "00:00:00:00:01:01");
                    sites->Show(std::move(next));
                });
            });
            return {SendEnd::Sent, {}};
        };
        QStringList statuses;
        QStringList reasons;
        m_inPlan = [&](SitePlanDlg& dialog) {
            QSignalSpy checked(&dialog, &SitePlanDlg::checked);
            dialog.OpenPlan(file.fileName());
            QVERIFY(checked.wait(5000));
            Child<QLineEdit>(dialog, "userNameEdit")->setText(QStringLiteral("keeper"));
            Child<QLineEdit>(dialog, "passwordEdit")->setText(QStringLiteral("Pw-9"));
            QSignalSpy finished(&dialog, &SitePlanDlg::runFinished);
            QTest::mouseClick(Child<QPushButton>(dialog, "applyButton"), Qt::LeftButton);
            QVERIFY(finished.wait(10000));
            const PlanTableModel& model = dialog.model();
            for (int row = 0; row < model.rowCount(); ++row) {
                statuses << model.data(model.index(row, PlanTableModel::StatusColumn)).toString();
                reasons << model.data(model.index(row, PlanTableModel::ReasonColumn)).toString();
            }
        };
        planAction->trigger();

        QCOMPARE(m_planRuns, 1);
        QCOMPARE(statuses, (QStringList{u"confirmed"_qs, u"refused"_qs, u"not found"_qs}));
        QVERIFY2(reasons[1].contains(u"wrong password"_qs), qPrintable(reasons[1]));
        // Each row once, with what the user typed, to north's agent only.
        QCOMPARE(sends.size(), std::size_t{2});
        QCOMPARE(sends[0].mac, std::string("00:00:00:00:01:01"));
        QCOMPARE(sends[1].mac, std::string("00:00:00:00:01:02"));
        for (const Send& send : sends) {
            QCOMPARE(send.user, std::string("keeper"));
            QCOMPARE(send.password, std::string("Pw-9"));
        }
        QCOMPARE(m_sites->routed.size(), std::size_t{1});
        QCOMPARE(m_sites->routed[0],
                 (std::map<std::string, std::string>{{"00:00:00:00:01:01", "north"},
                                                     {"00:00:00:00:01:02", "north"}}));
        QCOMPARE(m_world->search->searches(), 0);
    }

    void aPlanNeedsOneOnlineSite_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("all sites")
            << QStringLiteral("All sites") << false << QString()
            << QStringLiteral("A plan names devices by MAC, not by site: choose "
                              "one site.");
        QTest::newRow("an offline site")
            << QStringLiteral("Site: south") << true
            << QStringLiteral("Site south is offline: the command cannot reach its agent.")
            << QString();
    }
    void aPlanNeedsOneOnlineSite()
    {
        QFETCH(QString, entry);
        QFETCH(bool, enabled);
        QFETCH(QString, told);
        QFETCH(QString, toolTip);
        CVandrelDlg& window = OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites(false));
        Choose(entry);
        QStringList warned;
        SetMessageHandler([&warned](QWidget*, const MessageRequest& request) {
            warned << request.text;
            return MessageAnswer::Ok;
        });
        auto* planAction = Child<QAction>(window, "planAction");
        QCOMPARE(planAction->isEnabled(), enabled);
        if (!toolTip.isEmpty()) {
            QCOMPARE(planAction->toolTip(), toolTip);
        }
        planAction->trigger();
        QCOMPARE(warned, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(m_planRuns, 0);
        QVERIFY(m_sites->routed.empty());
    }

    void aPictureWithEachSitesRunShowsTheChosenSitesOnly()
    {
        struct Case
        {
            QString choice;
            std::vector<std::string> before;
            std::vector<std::string> after;
        };
        const Case cases[] = {
            {QStringLiteral("Site: north"),
             {"00:00:00:00:01:01 gate", "00:00:00:00:01:02 hall"},
             {"00:00:00:00:01:01 gate", "00:00:00:00:01:02 hall"}},
            {QStringLiteral("Site: south"), {"00:00:00:00:02:01 yard"}, {"00:00:00:00:02:01 pen"}},
            {QStringLiteral("All sites"),
             {"00:00:00:00:01:01 gate", "00:00:00:00:01:02 hall", "00:00:00:00:02:01 yard"},
             {"00:00:00:00:01:01 gate", "00:00:00:00:01:02 hall", "00:00:00:00:02:01 pen"}},
        };
        for (const Case& c : cases) {
            OpenWithSites(kLanguageEnglish);
            m_sites->Show(WithRuns(TwoSites(), 1));
            Choose(c.choice);
            QCOMPARE(ShownMacsAndNames(List()), c.before);
            // South's device renamed: south's revisions change, north's stay.
            SitesPicture renamed = WithRuns(TwoSites(), 1);
            renamed.devices[2].device.SetDeviceNameBytes("pen");
            renamed.devices[2].revision = 1000;
            renamed.sites[1].revision = 1001;
            m_sites->Show(renamed);
            QCOMPARE(ShownMacsAndNames(List()), c.after);
        }
    }

    void aDevicePageOpensOnlyWhereThisHostHasARoute()
    {
        CVandrelDlg& window = OpenWithSites(kLanguageEnglish);
        m_sites->Show(TwoSites());
        Choose(QStringLiteral("Site: north"));
        QString told;
        SetMessageHandler([&told](QWidget*, const MessageRequest& request) {
            told = request.text;
            return MessageAnswer::Ok;
        });
        window.OpenDevicePage(RowOfMac(List(), "00:00:00:00:01:01"));
        QCOMPARE(told, QStringLiteral("The device 00:00:00:00:01:01 is at site north, behind its "
                                      "agent: this host has no route to 198.18.1.20, so its page "
                                      "cannot be opened."));
        QVERIFY(m_world->openedUrls.empty());
        m_sites->routes.insert("198.18.1.21");
        window.OpenDevicePage(RowOfMac(List(), "00:00:00:00:01:02"));
        QCOMPARE(m_world->openedUrls.size(), std::size_t{1});
        QCOMPARE(m_world->openedUrls[0].host(), QStringLiteral("198.18.1.21"));
    }
};

QTEST_MAIN(SiteRowsTest)
#include "site_rows_test.moc"
