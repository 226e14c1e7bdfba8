// The plan dialog on the offscreen platform with a stand-in search and a
// sender whose devices take, ignore or refuse what they are sent: the
// preview in both languages (statuses, changing fields highlighted old →
// new, reasons, counts), Apply with its outcomes and report, Cancel, a plan
// that cannot be read, the credentials check, and the main window following
// the changes the dialog sent.
#include "addressing/sent_change.h"
#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "fake_search.h"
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
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using ostrell::DeviceInfo;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::MessageAnswer;
using ostrell::MessageKind;
using ostrell::MessageRequest;
using ostrell::PlanTableModel;
using ostrell::SendOutcome;
using ostrell::SitePlanDlg;
using ostrell::test::Child;
using ostrell::test::MakeDevice;

namespace {

// These match the first three devices that init() makes. Deliver() picks its behaviour by
// comparing against them, and the tests use them to name the row they mean.
const std::string kObeys = "02:00:00:00:00:01";
const std::string kIgnores = "02:00:00:00:00:02";
const std::string kRefuses = "02:00:00:00:00:03";

// Three ready rows (a device that takes its change, one that ignores it, one
// whose command the system refuses), one unchanged, one not found, one
// invalid; and a column of the export that is ignored.
const char* const kPlan = "mac,ip,name\n"
                          "02:00:00:00:00:01,198.18.1.61,a\n"
                          "02:00:00:00:00:02,198.18.1.62,b\n"
                          "02:00:00:00:00:03,198.18.1.63,c\n"
                          "02:00:00:00:00:04,198.18.1.54,d\n"
                          "02:00:00:00:00:09,198.18.1.69,e\n"
                          "02:00:00:00:00:05,1.2.3.4.5,f\n";

// Reads through the model's data(), as a view would. toString() turns a boolean role into "true"
// or "false", so the same helper also serves kChangedRole.
QString Cell(const SitePlanDlg& dialog, int row, int column, int role = Qt::DisplayRole)
{
    const PlanTableModel& model = dialog.model();
    return model.data(model.index(row, column), role).toString();
}

using Texts = std::vector<std::string>;

Texts Column(const SitePlanDlg& dialog, int column)
{
    Texts texts;
    for (int row = 0; row < dialog.model().rowCount(); ++row) {
        texts.push_back(Cell(dialog, row, column).toStdString());
    }
    return texts;
}

QString Text(SitePlanDlg& dialog, const char* label)
{
    return Child<QLabel>(dialog, label)->text();
}

class SitePlanDlgTest : public QObject
{
    Q_OBJECT

public:
    // The devices answer with what they hold; a sent change lands on the
    // obeying one only.
    SendOutcome Deliver(std::string_view mac,
                        std::span<const std::uint8_t, ostrell::kNetworkSettingsSize> settings,
                        const ostrell::Credentials& login)
    {
        // Recorded before the outcome is decided, so a refused command counts as an attempt too.
        // That is why a full run shows three entries here but two in sentChanges(). The strings
        // are copies of their own, since the entry outlives the arguments.
        m_sends.push_back(
            {std::string(mac), std::string(login.userName), std::string(login.password)});
        // Returns before the devices are touched. The text travels on to the row's reason, after
        // the words saying that the system refused to send it.
        if (mac == kRefuses) {
            return {ostrell::SendEnd::Refused, "Operation not permitted"};
        }
        for (DeviceInfo& device : m_devices) {
            // For kIgnores no device matches both conditions, so its settings stay as they were
            // while the caller still hears Sent. The dialog can tell the two apart by searching
            // again.
            if (device.MacAddress() == mac && mac == kObeys) {
                std::copy(settings.begin(), settings.end(), device.NetworkSettings().begin());
            }
        }
        // Hands the current devices to the fake search, so the check after sending finds the
        // obeying device at its new address.
        m_world.search->SetAnswer(m_devices);
        return {ostrell::SendEnd::Sent};
    }

    // Replaces what would reach the network, a file chooser or the stored password. The 1 ms gap
    // keeps ordinary runs short, and a test that has to act between two sends passes a long one.
    // The verify timeout of 300 ms bounds how long a row waits before it ends as not confirmed.
    SitePlanDlg::Services Services(std::uint32_t gapMs = 1)
    {
        SitePlanDlg::Services services;
        services.search = m_world.Services().search;
        services.sendSetNetwork = [this](std::string_view mac, auto settings,
                                         const ostrell::Credentials& login) {
            return Deliver(mac, settings, login);
        };
        services.defaultPassword = [] { return QStringLiteral("Pw-1"); };
        // The path is read when the button is clicked, so a test may set m_reportPath after the
        // dialog has been built.
        services.chooseReportPath = [this](QWidget*) { return m_reportPath; };
        services.gapMs = gapMs;
        services.verifyTimeoutMs = 300;
        return services;
    }

    // Writing truncates, so a name used by an earlier test is replaced. The file is opened without
    // text translation, which keeps the line ends as given, and the QFile destructor closes it
    // before the caller uses the path.
    QString WritePlan(const char* name, const std::string& text)
    {
        const QString path = m_directory.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // Returns a dialog whose preview of kPlan is complete. The language is set first, so the
    // dialog is built in it, and the spy is attached before OpenPlan() so that the signal is not
    // missed.
    std::unique_ptr<SitePlanDlg> CheckedDialog(int language, std::uint32_t gapMs = 1)
    {
        ostrell::LangSwitch(language);
        auto dialog = std::make_unique<SitePlanDlg>(Services(gapMs), std::string("198.18.1.1"));
        dialog->show();
        QSignalSpy checked(dialog.get(), &SitePlanDlg::checked);
        dialog->OpenPlan(WritePlan("plan.csv", kPlan));
        if (!checked.wait(5000)) {
            // The QVERIFY macros leave a function with a plain return, which does not fit one that
            // returns a value, so a timeout here aborts the test program.
            qFatal("the plan was not checked");
        }
        return dialog;
    }

private slots:
    void init()
    {
        m_devices.clear();
        for (int i = 1; i <= 5; ++i) {
            m_devices.push_back(MakeDevice("cam " + std::to_string(i),
                                           "198.18.1.5" + std::to_string(i),
                                           "02:00:00:00:00:0" + std::to_string(i)));
        }
        m_world.search->SetAnswer(m_devices);
        // Set by the conflict test, and kept by the shared fake search unless it is cleared here.
        m_world.search->SetMacConflicts({});
        m_sends.clear();
        m_messages.clear();
        m_answers.clear();
        m_reportPath = m_directory.filePath(QStringLiteral("report.json"));
        // Message boxes are recorded instead of shown, since a modal one would block the test.
        // Queued answers are used from the front. With none queued a question gets No, so nothing
        // goes ahead on a confirmation the test did not give.
        ostrell::SetMessageHandler([this](QWidget*, const MessageRequest& request) {
            m_messages.push_back(request);
            if (m_answers.empty()) {
                return request.kind == MessageKind::Question ? MessageAnswer::No
                                                             : MessageAnswer::Ok;
            }
            const MessageAnswer answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
    }

    // The handler captures this, so it is taken down again after each test function.
    void cleanup() { ostrell::SetMessageHandler({}); }

    void previewInBothLanguages()
    {
        auto dialog = CheckedDialog(kLanguageEnglish);
        QCOMPARE(m_world.search->lastAddress(), std::optional<std::string>("198.18.1.1"));
        QCOMPARE(Column(*dialog, PlanTableModel::StatusColumn),
                 Texts({"ready", "ready", "ready", "unchanged", "not found", "invalid"}));
        QCOMPARE(Cell(*dialog, 0, PlanTableModel::NameColumn), QStringLiteral("cam 1"));
        QCOMPARE(Cell(*dialog, 0, PlanTableModel::IpColumn),
                 QStringLiteral("198.18.1.51 \u2192 198.18.1.61"));
        QCOMPARE(Cell(*dialog, 0, PlanTableModel::IpColumn, PlanTableModel::kChangedRole),
                 QStringLiteral("true"));
        QVERIFY(dialog->model()
                    .data(dialog->model().index(0, PlanTableModel::IpColumn), Qt::BackgroundRole)
                    .isValid());
        QCOMPARE(Cell(*dialog, 0, PlanTableModel::MaskColumn), QStringLiteral("255.255.255.0"));
        QCOMPARE(Cell(*dialog, 0, PlanTableModel::MaskColumn, PlanTableModel::kChangedRole),
                 QStringLiteral("false"));
        QCOMPARE(Cell(*dialog, 3, PlanTableModel::IpColumn, PlanTableModel::kChangedRole),
                 QStringLiteral("false"));
        QCOMPARE(Cell(*dialog, 5, PlanTableModel::ReasonColumn),
                 QStringLiteral("ip: '1.2.3.4.5' is not a valid IPv4 address"));
        QCOMPARE(Text(*dialog, "countsLabel"),
                 QStringLiteral("3 ready, 1 unchanged, 1 not found, 1 invalid, 0 conflict"));
        QCOMPARE(Text(*dialog, "noticeLabel"),
                 QStringLiteral("The exported list's column name is not part of a plan and "
                                "is ignored"));
        // An invalid row blocks Apply until such rows are skipped explicitly.
        auto* apply = Child<QPushButton>(*dialog, "applyButton");
        QVERIFY(!apply->isEnabled());
        Child<QCheckBox>(*dialog, "skipBlockedCheck")->setChecked(true);
        QVERIFY(apply->isEnabled());

        // The open dialog follows a language switch.
        ostrell::LangSwitch(kLanguageSimplifiedChinese);
        QCOMPARE(Column(*dialog, PlanTableModel::StatusColumn),
                 Texts({"就绪", "就绪", "就绪", "无变化", "未找到", "无效"}));
        QCOMPARE(dialog->model().headerData(PlanTableModel::IpColumn, Qt::Horizontal).toString(),
                 QStringLiteral("IP地址"));
        QCOMPARE(Cell(*dialog, 5, PlanTableModel::ReasonColumn),
                 QStringLiteral("ip：“1.2.3.4.5”不是有效的IPv4地址"));
        QCOMPARE(Text(*dialog, "countsLabel"),
                 QStringLiteral("就绪 3，无变化 1，未找到 1，无效 1，冲突 0"));
        QCOMPARE(apply->text(), QStringLiteral("应用"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("应用方案"));
        QVERIFY(m_sends.empty());
    }

    void applyEndsEveryRowAndSavesTheReport()
    {
        auto dialog = CheckedDialog(kLanguageEnglish);
        Child<QCheckBox>(*dialog, "skipBlockedCheck")->setChecked(true);
        QSignalSpy finished(dialog.get(), &SitePlanDlg::runFinished);
        QTest::mouseClick(Child<QPushButton>(*dialog, "applyButton"), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        // Three attempts for six rows: the unchanged, absent and invalid rows send nothing. The
        // checks on the first and last entry pin the plan's order.
        QCOMPARE(m_sends.size(), std::size_t{3});
        QCOMPARE(m_sends[0].mac, kObeys);
        QCOMPARE(m_sends[2].mac, kRefuses);
        QCOMPARE(m_sends[0].user, std::string("admin"));
        QCOMPARE(m_sends[0].password, std::string("Pw-1"));
        // Row 0's device is found at .61. Row 1 was sent, but its device still answers with .52
        // when the 300 ms are over. Row 2 was refused by the system. Rows 3 and 4 keep their
        // preview status, and the invalid row 5 becomes skipped because the box was ticked.
        QCOMPARE(
            Column(*dialog, PlanTableModel::StatusColumn),
            Texts({"confirmed", "not confirmed", "refused", "unchanged", "not found", "skipped"}));
        QCOMPARE(Cell(*dialog, 2, PlanTableModel::ReasonColumn),
                 QStringLiteral("Could not be sent: the system refused to send it: Operation "
                                "not permitted"));
        QCOMPARE(Text(*dialog, "countsLabel"),
                 QStringLiteral("1 confirmed, 1 not confirmed, 1 refused, 1 skipped, 1 "
                                "unchanged, 1 not found"));
        // What went out, for the main window to follow.
        const std::vector<ostrell::SentChange> sent = dialog->sentChanges();
        // The refused command never left, so it is not listed. The ignored one did leave and is
        // listed, although the device did not confirm it.
        QCOMPARE(sent.size(), std::size_t{2});
        QCOMPARE(sent[1].mac, kIgnores);
        QCOMPARE(sent[1].ip, std::string("198.18.1.62"));

        QTest::mouseClick(Child<QPushButton>(*dialog, "saveReportButton"), Qt::LeftButton);
        QFile report(m_reportPath);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const nlohmann::json rows = nlohmann::json::parse(report.readAll().toStdString());
        // The report has an entry for each of the six plan rows, including those for which nothing
        // was sent.
        QCOMPARE(rows.size(), std::size_t{6});
        QCOMPARE(rows[0]["status"].get<std::string>(), std::string("confirmed"));
        QCOMPARE(rows[1]["status"].get<std::string>(), std::string("not confirmed"));
        QCOMPARE(rows[5]["status"].get<std::string>(), std::string("skipped"));
        // Both the run and the saved report end without a message box.
        QVERIFY(m_messages.empty());
    }

    // Save report… writes a new file in the name's place: never over the plan
    // (by any of its names), never through a link or into a pipe, the
    // reason in the current language and the files as they were.
    void saveReportRefusesThePlanLinksAndPipes_data()
    {
        // Qt Test pairs this function with the test of the same name without _data, and runs that
        // test once per row. The target is a name inside the temporary directory.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the plan") << QStringLiteral("plan.csv") << int{kLanguageEnglish}
                                  << QStringLiteral("it is the plan file itself");
        // This spelling differs from the path the plan was opened by, so comparing the two paths
        // as plain text would not recognise the file.
        QTest::newRow("the plan by another name")
            << QStringLiteral("./plan.csv") << int{kLanguageSimplifiedChinese}
            << QStringLiteral("这是计划文件本身");
#ifndef Q_OS_WIN
        QTest::newRow("a link") << QStringLiteral("link.csv") << int{kLanguageEnglish}
                                << QStringLiteral(
                                       "it is a symbolic link, and nothing is written through one");
        QTest::newRow("a link in Chinese")
            << QStringLiteral("link.csv") << int{kLanguageSimplifiedChinese}
            << QStringLiteral("这是符号链接，不会经由它写入");
        QTest::newRow("a pipe") << QStringLiteral("pipe.csv") << int{kLanguageEnglish}
                                << QStringLiteral(
                                       "it is not a regular file (but a pipe, device or folder)");
#endif
    }

    void saveReportRefusesThePlanLinksAndPipes()
    {
        QFETCH(QString, target);
        QFETCH(int, language);
        QFETCH(QString, reason);
        // The link's target. Its content is compared at the end, which shows whether anything was
        // written through the link.
        const QString victim = WritePlan("victim.txt", "not a report\n");
        // The directory outlives a data row, and creating a link or a pipe fails when the name is
        // taken, so those of the previous row go first. Where there are none, remove() just
        // returns false.
        QFile::remove(m_directory.filePath(QStringLiteral("link.csv")));
        QFile::remove(m_directory.filePath(QStringLiteral("pipe.csv")));
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(victim, m_directory.filePath(QStringLiteral("link.csv"))));
        // mkfifo takes a path in the system's file name encoding, hence encodeName().
        QCOMPARE(
            mkfifo(QFile::encodeName(m_directory.filePath(QStringLiteral("pipe.csv"))).constData(),
                   0600),
            0);
#endif
        auto dialog = CheckedDialog(language);
        // Replaces the default from init(). It takes effect because the path service reads the
        // member at the click.
        m_reportPath = m_directory.filePath(target);
        QTest::mouseClick(Child<QPushButton>(*dialog, "saveReportButton"), Qt::LeftButton);
        // The report can be asked for straight after the preview, without a run. The refusal
        // arrives during the click, so there is nothing to wait for.
        QCOMPARE(m_messages.size(), std::size_t{1});
        QCOMPARE(m_messages[0].text,
                 ostrell::UiText(u"IDS_PLAN_REPORT_FAILED").arg(m_reportPath, reason));
        // The plan must still hold its exact bytes, whichever target the row tried.
        QFile plan(m_directory.filePath(QStringLiteral("plan.csv")));
        QVERIFY(plan.open(QIODevice::ReadOnly));
        QCOMPARE(plan.readAll().toStdString(), std::string(kPlan));
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not a report\n"));
        ostrell::LangSwitch(kLanguageEnglish);
    }

    void cancelStopsBeforeTheNextDeviceAndStillVerifies()
    {
        // A gap of 60 s is longer than the 10 s allowed for the run below, so the run can end in
        // time only by being cancelled during the gap.
        auto dialog = CheckedDialog(kLanguageSimplifiedChinese, 60000);
        Child<QCheckBox>(*dialog, "skipBlockedCheck")->setChecked(true);
        QSignalSpy finished(dialog.get(), &SitePlanDlg::runFinished);
        QTest::mouseClick(Child<QPushButton>(*dialog, "applyButton"), Qt::LeftButton);
        // The first command goes out within the click itself. The second waits for the gap, so
        // exactly one is recorded here.
        QCOMPARE(m_sends.size(), std::size_t{1});
        QVERIFY(dialog->running());
        QCOMPARE(Text(*dialog, "phaseLabel"), QStringLiteral("正在发送 1/3…"));
        // Escape is Cancel while the run goes on: the dialog stays.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(finished.wait(10000));
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_sends.size(), std::size_t{1});
        QCOMPARE(Texts(Column(*dialog, PlanTableModel::StatusColumn)).size(), std::size_t{6});
        // The first device was sent its change before the cancel, and is still checked and
        // confirmed. The two ready rows after it end as skipped, with the cancel as their reason.
        QCOMPARE(Texts(Column(*dialog, PlanTableModel::StatusColumn)).at(0), "已确认");
        QCOMPARE(Texts(Column(*dialog, PlanTableModel::StatusColumn)).at(1), "已跳过");
        QCOMPARE(Texts(Column(*dialog, PlanTableModel::StatusColumn)).at(2), "已跳过");
        QCOMPARE(Cell(*dialog, 1, PlanTableModel::ReasonColumn), QStringLiteral("未发送：已取消"));
    }

    void aMacHeardInTwoWaysIsAConflict()
    {
        // Has to be set before CheckedDialog(), which runs the search that reports it. The
        // conflict outranks the valid address in the plan, so the row is not ready.
        m_world.search->SetMacConflicts({kIgnores});
        auto dialog = CheckedDialog(kLanguageEnglish);
        QCOMPARE(Cell(*dialog, 1, PlanTableModel::StatusColumn), QStringLiteral("conflict"));
        QCOMPARE(Cell(*dialog, 1, PlanTableModel::ReasonColumn),
                 QStringLiteral("mac: the device's answers disagree (MAC conflict)"));
    }

    // One device on five rows names three other lines and counts the rest;
    // an address no device can hold is invalid; a mask that is not
    // contiguous is a warning only. In both languages.
    void newReasonsInBothLanguages()
    {
        const QString path = WritePlan("reasons.csv", "mac,ip,mask\n"
                                                      "02:00:00:00:00:01,,\n"
                                                      "02:00:00:00:00:01,,\n"
                                                      "02:00:00:00:00:01,,\n"
                                                      "02:00:00:00:00:01,,\n"
                                                      "02:00:00:00:00:01,,\n"
                                                      "02:00:00:00:00:02,198.18.1.255,\n"
                                                      "02:00:00:00:00:03,,255.0.255.0\n");
        ostrell::LangSwitch(kLanguageEnglish);
        // Built by hand because CheckedDialog() opens kPlan, but with the same order of spy, plan
        // and wait.
        SitePlanDlg dialog(Services(), std::string("198.18.1.1"));
        dialog.show();
        QSignalSpy checked(&dialog, &SitePlanDlg::checked);
        dialog.OpenPlan(path);
        QVERIFY(checked.wait(5000));
        QCOMPARE(Cell(dialog, 0, PlanTableModel::ReasonColumn),
                 QStringLiteral("mac: the same device is named on line 3, 4, 5 and 1 more"));
        QCOMPARE(Cell(dialog, 5, PlanTableModel::ReasonColumn),
                 QStringLiteral("ip: '198.18.1.255' is the broadcast address of its subnet (mask "
                                "255.255.255.0), which no device can hold"));
        // The row stays ready and can be sent: here the reason column carries a warning, not a
        // cause for blocking.
        QCOMPARE(Cell(dialog, 6, PlanTableModel::StatusColumn), QStringLiteral("ready"));
        QCOMPARE(Cell(dialog, 6, PlanTableModel::ReasonColumn),
                 QStringLiteral("The mask 255.0.255.0 is not contiguous (its one bits do not all "
                                "come first); the device may not take it"));
        // The plan is not opened again, so the reasons already shown have to be put into the new
        // language.
        ostrell::LangSwitch(kLanguageSimplifiedChinese);
        QCOMPARE(Cell(dialog, 0, PlanTableModel::ReasonColumn),
                 QStringLiteral("mac：第3, 4, 5行及另外1行指定了同一台设备"));
        QCOMPARE(Cell(dialog, 5, PlanTableModel::ReasonColumn),
                 QStringLiteral("ip：“198.18.1.255”是其子网（掩码255.255.255.0）的广播地址，"
                                "设备不能使用"));
        QCOMPARE(
            Cell(dialog, 6, PlanTableModel::ReasonColumn),
            QStringLiteral("子网掩码255.0.255.0不连续（其中的1位并非全在前面）；设备可能不接受"));
        QVERIFY(m_sends.empty());
    }

    void planThatCannotBeReadNamesFileLineAndColumn()
    {
        for (const int language : {kLanguageEnglish, kLanguageSimplifiedChinese}) {
            ostrell::LangSwitch(language);
            SitePlanDlg dialog(Services(), std::nullopt);
            // The fake search counts over the life of the test object, so the test compares with a
            // count taken just before.
            const int searchesBefore = m_world.search->searches();
            const QString path = WritePlan("bad.csv", "mac,ipaddr\n02:00:00:00:00:01,1.2.3.4\n");
            dialog.OpenPlan(path);
            QCOMPARE(m_messages.size(), std::size_t{1});
            const QString text = m_messages.back().text;
            QVERIFY2(text.contains(path), qPrintable(text));
            QVERIFY2(text.contains(language == kLanguageEnglish
                                       ? QStringLiteral("line 1: column "
                                                        "'ipaddr': unknown "
                                                        "column 'ipaddr'")
                                       : QStringLiteral("第1行：列“ipaddr”：未知列")),
                     qPrintable(text));
            // A plan that cannot be read must not start a search.
            QCOMPARE(m_world.search->searches(), searchesBefore);
            // init() does not run between the two languages, and the next pass expects exactly one
            // message again.
            m_messages.clear();
        }
    }

    void credentialsAreCheckedBeforeAnythingIsSent()
    {
        auto dialog = CheckedDialog(kLanguageEnglish);
        Child<QCheckBox>(*dialog, "skipBlockedCheck")->setChecked(true);
        // The fields start out filled, with admin and the default password Pw-1, so each case has
        // to empty its own field.
        Child<QLineEdit>(*dialog, "userNameEdit")->clear();
        QTest::mouseClick(Child<QPushButton>(*dialog, "applyButton"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), std::size_t{1});
        QCOMPARE(m_messages[0].text, QStringLiteral("The username cannot be blank!"));
        // The name is put back so that the second click gets past the first check and reaches the
        // one for the password.
        Child<QLineEdit>(*dialog, "userNameEdit")->setText(QStringLiteral("admin"));
        Child<QLineEdit>(*dialog, "passwordEdit")->clear();
        QTest::mouseClick(Child<QPushButton>(*dialog, "applyButton"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), std::size_t{2});
        QCOMPARE(m_messages[1].text, QStringLiteral("Verify that the password is empty!"));
        QVERIFY(m_sends.empty());
        QVERIFY(!dialog->running());
    }

    void mainWindowFollowsThePlansChanges()
    {
        // Declared before the window, because the service below holds a reference to it.
        std::vector<std::optional<std::string>> asked;
        ostrell::CVandrelDlg::Services services = m_world.Services();
        // Stands in for the whole plan dialog: it notes the address the window passes and reports
        // one change as sent. The window's own handling is then tested without a plan or a run.
        services.runPlanDialog = [&asked](const std::optional<std::string>& localAddress,
                                          QWidget*) {
            asked.push_back(localAddress);
            DeviceInfo moved = MakeDevice("cam 2", "198.18.1.99", "02:00:00:00:00:02");
            return std::vector<ostrell::SentChange>{ostrell::SetNetworkChange(moved)};
        };
        ostrell::LangSwitch(kLanguageEnglish);
        ostrell::CVandrelDlg window(services);
        window.show();
        m_world.search->SetAnswer(m_devices);
        QSignalSpy done(&window, &ostrell::CVandrelDlg::searchFinished);
        // A finished search fills the window's list before the plan action is tried.
        Child<QPushButton>(window, "searchButton")->click();
        QVERIFY(done.wait(5000));
        auto* action = window.findChild<QAction*>(QStringLiteral("planAction"));
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QStringLiteral("Apply plan…"));
        ostrell::LangSwitch(kLanguageSimplifiedChinese);
        QCOMPARE(action->text(), QStringLiteral("应用方案…"));

        // None while the window's own search runs: one search at a time.
        m_world.search->Hold();
        Child<QPushButton>(window, "searchButton")->click();
        QVERIFY(!action->isEnabled());
        m_world.search->Release();
        QVERIFY(done.wait(5000));
        QVERIFY(action->isEnabled());

        action->trigger();
        QCOMPARE(asked, std::vector<std::optional<std::string>>{std::string("198.18.1.1")});
        // Nobody pressed Search this time: the window searches by itself once the plan dialog has
        // handed back its changes.
        QVERIFY(done.wait(5000));
        // The device still answers with its old address: its row is waiting.
        const ostrell::DeviceList& list = window.model().list();
        for (int row = 0; row < list.rowCount(); ++row) {
            const bool waiting =
                std::any_of(list.marks(row).begin(), list.marks(row).end(),
                            [](const ostrell::DeviceMark& mark) {
                                return mark.kind == ostrell::MarkKind::ChangeUnconfirmed;
                            });
            // Comparing on every row checks both sides: the device that was sent a change is
            // marked, and no other is.
            QCOMPARE(waiting, list.entry(row).device.MacAddress() == kIgnores);
        }
    }

private:
    // The members stand in the order in which Deliver() fills them by position, so reordering them
    // would silently swap user and password.
    struct SentCommand
    {
        std::string mac;
        std::string user;
        std::string password;
    };

    // One directory for the whole test program run: files stay from one test function to the next,
    // and it is removed with the test object.
    QTemporaryDir m_directory;
    ostrell::test::FakeWorld m_world;
    // What the devices hold at the moment. A change made here reaches the dialog after SetAnswer()
    // has passed it on.
    std::vector<DeviceInfo> m_devices;
    std::vector<SentCommand> m_sends;
    std::vector<MessageRequest> m_messages;
    // Replies for coming message boxes, used from the front.
    std::vector<MessageAnswer> m_answers;
    QString m_reportPath;
};

} // namespace

// Creates the application object and runs the private slots on a single test object. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SitePlanDlgTest)
#include "site_plan_dlg_test.moc"
