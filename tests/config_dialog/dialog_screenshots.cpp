// Saves pictures of the configuration dialog in both languages, with one and
// with three devices, for people to look at: run under a real X server
// (Xvfb). Nothing is sent: no command button is pressed.
#include "config_dialog/device_modify_dlg.h"
#include "device_fixtures.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdio>

namespace {

// Builds a fresh dialog over fixture devices for each pairing of language and device count, shows
// it, grabs it to a PNG and checks one pixel of that picture. A failed save or a wrong colour is
// counted and the run goes on, while a window that never appears ends it at once. The exit status
// is 0 only if nothing failed.
std::vector<ostrell::DeviceInfo> Devices(int count)
{
    std::vector<ostrell::DeviceInfo> devices;
    const char* const names[] = {"Lobby Camera 1",
                                 "\xE5\x89\x8D\xE5\x8F\xB0\xE6\x91\x84\xE5\x83"
                                 "\x8F\xE6\x9C\xBA 2",
                                 "Warehouse North 3"};
    // The name table holds three entries, so count must not exceed 3. Index 1 gets DHCP on and
    // index 2 is left not activated, so the three-device picture shows both states; a single
    // device has neither.
    for (int i = 0; i < count; ++i) {
        auto device = ostrell::test::MakeDevice(names[i], "198.18.1." + std::to_string(10 + i),
                                                "02:4F:53:00:00:0" + std::to_string(i));
        device.SetActivatedByte(i == 2 ? 0 : 1);
        device.SetDhcpByte(i == 1 ? 1 : 0);
        devices.push_back(device);
    }
    return devices;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outDir = qEnvironmentVariable("OSTRELL_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(outDir);

    int failures = 0;
    for (const int language : {ostrell::kLanguageEnglish, ostrell::kLanguageSimplifiedChinese}) {
        // Switched before the dialog is constructed, so its texts are built with the language
        // already set.
        ostrell::LangSwitch(language);
        for (const int count : {1, 3}) {
            ostrell::CDeviceModifyDlg dialog(Devices(count),
                                             ostrell::CDeviceModifyDlg::Services::Real());
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog)) {
                std::fprintf(stderr, "dialog window never shown\n");
                return 1;
            }
            // Keeps the event loop running for 200 ms, so that pending layout and paint events are
            // handled before the grab.
            QTest::qWait(200);
            const QImage image = dialog.grab().toImage();
            // For the second language and three devices this gives "./config_dialog_zh_3dev.png"
            // when the directory is the default.
            const QString path =
                QStringLiteral("%1/config_dialog_%2_%3dev.png")
                    .arg(outDir, language == ostrell::kLanguageEnglish ? QStringLiteral("en")
                                                                       : QStringLiteral("zh"))
                    .arg(count);
            if (image.isNull() || !image.save(path)) {
                std::fprintf(stderr, "could not save %s\n", qPrintable(path));
                ++failures;
                continue;
            }
            // The identity panel's grey must be what the picture shows there.
            const auto* panel = dialog.findChild<QWidget*>(QStringLiteral("identityPanel"));
            const QPoint corner = panel->mapTo(&dialog, QPoint(2, 2));
            // The mapped point is in logical pixels but the image is in device pixels: at a ratio
            // of 2, (12, 34) is read at (24, 68).
            const QColor seen = image.pixelColor(corner * image.devicePixelRatio());
            if (seen != QColor(207, 205, 205)) {
                std::fprintf(stderr, "%s: panel colour %s\n", qPrintable(path),
                             qPrintable(seen.name()));
                ++failures;
            }
            std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
        }
    }
    return failures == 0 ? 0 : 1;
}
