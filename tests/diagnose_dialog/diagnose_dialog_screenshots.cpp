// Pictures of the diagnose dialog in both languages on a real X server
// (Xvfb), for people to look at: a simulator on segment A, nothing on segment
// B, the real checks of the lab host and one real search on every interface.
// Runs only inside the lab: it searches.
#include "diagnose_dialog/diagnose_dlg.h"
#include "discovery/search.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

namespace {

bool Save(QWidget& dialog, const QString& path)
{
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
        std::fprintf(stderr,
                     "diagnose_dialog_screenshots: run inside the lab (scripts/lab.sh run)\n");
        return 1;
    }
    const QString outDir = qEnvironmentVariable("OSTRELL_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(outDir);
    ostrell::DevSim sim(ostrell::LabEnv::ADeviceNamespaces().at(0), {"--count", "4", "--quiet"});
    if (!sim.Running()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.Output().c_str());
        return 1;
    }
    int failures = 0;
    for (const int language : {ostrell::kLanguageEnglish, ostrell::kLanguageSimplifiedChinese}) {
        ostrell::LangSwitch(language);
        const QString word =
            language == ostrell::kLanguageEnglish ? QStringLiteral("en") : QStringLiteral("zh");
        ostrell::DiagnoseDlg dialog(
            ostrell::DiagnoseDlg::Services::Real(ostrell::SearchDevices, 1000));
        QSignalSpy finished(&dialog, &ostrell::DiagnoseDlg::finished);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            std::fprintf(stderr, "dialog window never shown\n");
            return 1;
        }
        failures +=
            Save(dialog, outDir + QStringLiteral("/diagnose_dialog_%1_running.png").arg(word)) ? 0
                                                                                               : 1;
        if (!finished.wait(15000)) {
            std::fprintf(stderr, "the diagnosis never finished\n");
            return 1;
        }
        failures +=
            Save(dialog, outDir + QStringLiteral("/diagnose_dialog_%1.png").arg(word)) ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
