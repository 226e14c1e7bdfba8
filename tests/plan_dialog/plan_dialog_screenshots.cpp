// Pictures of the plan dialog in both languages on a real X server (Xvfb),
// for people to look at: a simulator in the lab's first device namespace, a
// plan for its devices (a new address, DHCP switched off, an invalid row, an
// absent device, a column of the export that is ignored), the preview after
// the dialog's own search, then the outcome after Apply with the real
// senders. Runs only inside the lab: it searches and sends.
#include "discovery/search.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "plan_dialog/site_plan_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <string>

namespace {

// FleetJson() and Plan() both take their addresses from here by index, so the first three plan
// rows name simulated devices. Changing the order moves each plan row to another device.
constexpr const char* kMacs[] = {"02:00:00:00:00:71", "02:00:00:00:00:72", "02:00:00:00:00:73"};

// Builds the simulator's configuration by joining raw string pieces around the values that vary.
// Device i gets 198.18.1.(71 + i), so the three sit at .71, .72 and .73. The second one starts
// with DHCP on, which makes the plan's "off" for it a visible change. Its name is written as UTF-8
// bytes, so it does not depend on the encoding the compiler assumes for the source.
std::string FleetJson()
{
    std::string devices;
    const char* const names[] = {"Lobby Camera 1",
                                 "\xE5\x89\x8D\xE5\x8F\xB0\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA 2",
                                 "Warehouse North 3"};
    for (int i = 0; i < 3; ++i) {
        devices += std::string(i == 0 ? "" : ",") + R"({"name": ")" + names[i] + R"(", "mac": ")" +
                   kMacs[i] + R"(", "ip": "198.18.1.)" + std::to_string(71 + i) + R"(", "dhcp": )" +
                   (i == 1 ? "1" : "0") +
                   R"(, "mask": "255.255.255.0", "gateway": "198.18.1.1", "dns1": "198.18.1.1",)"
                   R"( "dns2": "8.8.8.8"})";
    }
    return R"({"devices": [)" + devices + "]}";
}

// A plan giving the first device the address `ip`.
std::string Plan(const std::string& ip)
{
    // The header names five columns, and the trailing commas keep five fields in each row where a
    // cell is empty. The octet 300 makes the third row invalid, and the address ending in 79
    // belongs to no simulated device.
    return std::string("name,mac,ip,gateway,dhcp\n") + "lobby," + kMacs[0] + "," + ip +
           ",198.18.1.1,\n" + "front," + kMacs[1] + ",198.18.1.90,,off\n" + "north," + kMacs[2] +
           ",198.18.1.300,,\n" + "gone,02:00:00:00:00:79,198.18.1.79,,\n";
}

// Returns false when the picture is empty or cannot be written, and the caller counts that instead
// of stopping, so one failed picture does not cost the others.
bool Save(QWidget& dialog, const QString& path)
{
    // qWait runs the event loop, so pending layout and repaints are done before the grab.
    QTest::qWait(300);
    const QImage image = dialog.grab().toImage();
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!ostrell::LabEnv::Inside()) {
        std::fprintf(stderr, "plan_dialog_screenshots: run inside the lab (scripts/lab.sh run)\n");
        return 1;
    }
    const QString outDir = qEnvironmentVariable("OSTRELL_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(outDir);
    const std::filesystem::path fleet = ostrell::UniqueTempPath("ostrell-plan-shots-fleet");
    QFile fleetFile(QString::fromStdString(fleet.string()));
    fleetFile.open(QIODevice::WriteOnly);
    fleetFile.write(QByteArray::fromStdString(FleetJson()));
    fleetFile.close();
    ostrell::DevSim sim(ostrell::LabEnv::ADeviceNamespaces().at(0),
                        {"--config", ostrell::DevSimPath(fleet), "--quiet"});
    if (!sim.Running()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.Output().c_str());
        return 1;
    }

    int failures = 0;
    int round = 0;
    for (const int language : {ostrell::kLanguageEnglish, ostrell::kLanguageSimplifiedChinese}) {
        ostrell::LangSwitch(language);
        const QString word =
            language == ostrell::kLanguageEnglish ? QStringLiteral("en") : QStringLiteral("zh");
        const QString planPath = outDir + QStringLiteral("/plan_%1.csv").arg(word);
        QFile planFile(planPath);
        planFile.open(QIODevice::WriteOnly);
        planFile.write(QByteArray::fromStdString(Plan("198.18.1." + std::to_string(80 + round++))));
        planFile.close();

        ostrell::SitePlanDlg::Services services =
            ostrell::SitePlanDlg::Services::Real([](ostrell::SearchRequest request) {
                request.windowMs = 800;
                return ostrell::SearchDevices(request);
            });
        services.gapMs = 300;
        services.verifyTimeoutMs = 3000;
        ostrell::SitePlanDlg dialog(services, ostrell::LabEnv::AAddress());
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            std::fprintf(stderr, "dialog window never shown\n");
            return 1;
        }
        QSignalSpy checked(&dialog, &ostrell::SitePlanDlg::checked);
        dialog.OpenPlan(planPath);
        if (!checked.wait(10000)) {
            std::fprintf(stderr, "the plan was never checked\n");
            return 1;
        }
        failures +=
            Save(dialog, outDir + QStringLiteral("/plan_dialog_%1_preview.png").arg(word)) ? 0 : 1;
        dialog.findChild<QCheckBox*>(QStringLiteral("skipBlockedCheck"))->setChecked(true);
        QSignalSpy finished(&dialog, &ostrell::SitePlanDlg::runFinished);
        dialog.findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
        QTest::qWait(150);
        failures +=
            Save(dialog, outDir + QStringLiteral("/plan_dialog_%1_sending.png").arg(word)) ? 0 : 1;
        if (!finished.wait(20000)) {
            std::fprintf(stderr, "the run never finished\n");
            return 1;
        }
        failures +=
            Save(dialog, outDir + QStringLiteral("/plan_dialog_%1_result.png").arg(word)) ? 0 : 1;
    }
    std::filesystem::remove(fleet);
    return failures == 0 ? 0 : 1;
}
