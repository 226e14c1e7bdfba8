// Whether a change took, with the real engine and configuration dialog
// inside the network lab: a device that takes its new address, one that
// ignores commands, and one that reboots slowly and is confirmed by a later
// search.
#include "config_dialog/device_modify_dlg.h"
#include "discovery/search.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <chrono>

using ostrell::CDeviceModifyDlg;
using ostrell::CVandrelDlg;
using ostrell::DevSim;
using ostrell::LabEnv;
using ostrell::test::Child;

namespace {

constexpr std::uint32_t kWindowMs = 700;
constexpr int kRebootSilenceMs = 5000;

// The dialog as a user works it: the first device gets a new address, the
// second too (it ignores the command), the third is rebooted. DHCP stays off:
// with DHCP on only DHCP is compared, and an ignoring device would pass.
std::vector<ostrell::SentChange> WorkTheDialog(std::vector<ostrell::DeviceInfo> devices,
                                               std::vector<ostrell::HeldAddress> listed,
                                               QWidget* parent)
{
    CDeviceModifyDlg dialog(std::move(devices), CDeviceModifyDlg::Services::Real(), parent);
    dialog.SetListedAddresses(std::move(listed));
    dialog.show();
    Child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("198.18.1.60"));
    Child<QPushButton>(dialog, "applyButton")->click();
    Child<QPushButton>(dialog, "nextButton")->click();
    Child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("198.18.1.61"));
    Child<QPushButton>(dialog, "applyButton")->click();
    Child<QPushButton>(dialog, "nextButton")->click();
    Child<QPushButton>(dialog, "rebootButton")->click();
    dialog.reject();
    return dialog.sentChanges();
}

// With OSTRELL_SCREENSHOT_DIR set (run under Xvfb with the xcb platform), the
// window with a filter and the notice in both languages, for a person to look
// at; the window is left as it was.
void SavePictures(CVandrelDlg& window)
{
    const QString folder = qEnvironmentVariable("OSTRELL_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    window.ShowFilter();
    QTest::keyClicks(Child<QLineEdit>(window, "filterEdit"), QStringLiteral("02:00"));
    for (const int language : {ostrell::kLanguageEnglish, ostrell::kLanguageSimplifiedChinese}) {
        window.OnLanguageMenu(language);
        QTest::qWait(200);
        const QString path = folder + QStringLiteral("/notice-%1.png")
                                          .arg(language == ostrell::kLanguageEnglish
                                                   ? QStringLiteral("English")
                                                   : QStringLiteral("SimpleChinese"));
        QVERIFY(window.grab().save(path));
        qInfo("%s", qPrintable(path));
    }
    window.OnLanguageMenu(ostrell::kLanguageEnglish);
    window.HideFilter();
}

} // namespace

class ChangeConfirmationLabTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
    }

    void noticeAfterConfirmedIgnoredAndSlowChanges()
    {
        ostrell::LangSwitch(ostrell::kLanguageEnglish);
        // Any question the dialog asks is answered yes; a warning fails the test.
        std::vector<ostrell::MessageRequest> warnings;
        ostrell::SetMessageHandler([&](QWidget*, const ostrell::MessageRequest& request) {
            if (request.kind == ostrell::MessageKind::Warning) {
                warnings.push_back(request);
            }
            return ostrell::MessageAnswer::Yes;
        });
        const auto fleet = ostrell::UniqueTempPath("confirm-fleet.json");
        {
            QFile file(QString::fromStdString(fleet.string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"devices": [
                {"mac": "02:00:00:00:00:01", "ip": "198.18.1.50", "dhcp": 0},
                {"mac": "02:00:00:00:00:02", "ip": "198.18.1.51", "dhcp": 0,
                 "ignores_commands": 1},
                {"mac": "02:00:00:00:00:03", "ip": "198.18.1.52", "dhcp": 0}]})");
        }
        DevSim devices(LabEnv::ADeviceNamespaces().at(0),
                       {"--config", ostrell::DevSimPath(fleet), "--reboot-silence-ms",
                        std::to_string(kRebootSilenceMs), "--quiet"});
        QVERIFY2(devices.Running(), devices.Output().c_str());

        auto services = CVandrelDlg::Services::Real();
        services.search = [](ostrell::SearchRequest request) {
            request.windowMs = kWindowMs;
            return ostrell::SearchDevices(request);
        };
        services.flushNeighbourCache = [](const std::string&) {};
        services.runModifyDialog = WorkTheDialog;
        CVandrelDlg window(services, nullptr);
        window.show();
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(10000));
        QCOMPARE(window.model().rowCount(), 3);

        auto* view = Child<QTableView>(window, "deviceList");
        view->selectAll();
        Child<QPushButton>(window, "modifyButton")->click();
        const auto sentAt = std::chrono::steady_clock::now();
        QVERIFY(done.wait(10000));
        QVERIFY(warnings.empty());
        QCOMPARE(devices.Received("set-network").size(), std::size_t{2});
        QCOMPARE(devices.Received("reboot").size(), std::size_t{1});

        auto* notice = Child<QLabel>(window, "noticeLabel");
        auto* again = Child<QPushButton>(window, "searchAgainButton");
        QVERIFY(Child<QWidget>(window, "noticeLine")->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("1 of 3 changes confirmed; waiting for 02:00:00:00:00:02, "
                                "02:00:00:00:00:03"));
        QVERIFY(again->isVisible());
        SavePictures(window);

        // Once the rebooting device is back, a search confirms it; the device
        // that ignored its command is still waited for.
        QTest::qWait(static_cast<int>(
            std::max<std::int64_t>(0, kRebootSilenceMs + 200 -
                                          std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - sentAt)
                                              .count())));
        again->click();
        QVERIFY(done.wait(10000));
        QCOMPARE(notice->text(),
                 QStringLiteral("2 of 3 changes confirmed; waiting for 02:00:00:00:00:02"));
        ostrell::SetMessageHandler({});
    }
};

QTEST_MAIN(ChangeConfirmationLabTest)
#include "change_confirmation_lab_test.moc"
