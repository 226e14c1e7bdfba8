// Searches through the main window with the real engine on a hostile segment
// (offscreen; inside the network lab, with ostrell-flood and simulated devices
// beside it, as scripts/endurance.sh runs it). Prints the GUI thread's longest
// stall, the real devices the list showed as answering, and descriptors,
// threads and resident memory after an early search and after the last.
//
//   endurance_gui_bench SEARCHES REAL_DEVICES
//
// Exits 1 when a search did not finish, a search with room left a real device
// grey, or descriptors or threads grew; figures are only printed.
#include "discovery/search.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "model_probe.h"
#include "process_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace ostrell;

constexpr int kTickMs = 2;
constexpr int kRecords = static_cast<int>(kSearchRecordBound);
const QString kForgedName = QStringLiteral("forged");
const QColor kAnsweredColours[] = {QColor(0, 0, 0), QColor(255, 0, 0)};

// Rows of real devices that answered the latest search (black or red).
int RealDevicesAnswering(const CVandrelDlg& window, int& answeringRows)
{
    int real = 0;
    answeringRows = 0;
    for (int row = 0; row < window.model().rowCount(); ++row) {
        const QColor colour = testing::TextColour(window, row);
        const bool answered = std::find(std::begin(kAnsweredColours), std::end(kAnsweredColours),
                                        colour) != std::end(kAnsweredColours);
        answeringRows += answered ? 1 : 0;
        real += answered && testing::Cell(window, row, 1) != kForgedName ? 1 : 0;
    }
    return real;
}

// The search thread hands its result over and only then ends: give it a
// moment so that a count of threads does not catch it on its way out.
void SettleSearchThread()
{
    QTest::qWait(200);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: endurance_gui_bench SEARCHES REAL_DEVICES\n");
        return 2;
    }
    const int searches = std::atoi(argv[1]);
    const int realDevices = std::atoi(argv[2]);
    const int reportAt = std::min(5, searches);

    auto services = CVandrelDlg::Services::Real();
    // The lab's neighbour table is not what this run is about.
    services.flushNeighbourCache = [](const std::string&) {};
    CVandrelDlg window(services, nullptr);
    window.show();
    auto* searchButton = window.findChild<QPushButton*>(QStringLiteral("searchButton"));

    // The GUI thread's stall: the longest gap between ticks of a short timer
    // beyond its interval.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestStallMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStallMs = std::max(longestStallMs, now - lastTick - kTickMs);
        lastTick = now;
    });

    QSignalSpy done(&window, &CVandrelDlg::searchFinished);
    int unfinished = 0;
    int searchesShort = 0;
    int fewestReal = realDevices;
    int mostRows = 0;
    bench::ProcessFigures early;
    for (int i = 1; i <= searches; ++i) {
        lastTick = clock.elapsed();
        ticker.start();
        searchButton->click();
        const bool finished = done.wait(15000);
        ticker.stop();
        if (!finished) {
            ++unfinished;
            continue;
        }
        int answeringRows = 0;
        const int real = RealDevicesAnswering(window, answeringRows);
        fewestReal = std::min(fewestReal, real);
        mostRows = std::max(mostRows, window.model().rowCount());
        if (answeringRows < kRecords && real < realDevices) {
            ++searchesShort;
        }
        if (i == reportAt) {
            SettleSearchThread();
            early = bench::ReadProcessFigures();
        }
    }
    SettleSearchThread();
    const bench::ProcessFigures late = bench::ReadProcessFigures();

    std::printf("searches through the window      %d (%d unfinished)\n", searches, unfinished);
    std::printf("GUI thread's longest stall       %lld ms\n",
                static_cast<long long>(longestStallMs));
    std::printf(
        "real devices answering, fewest   %d of %d (searches with room that lost one: %d)\n",
        fewestReal, realDevices, searchesShort);
    std::printf("most rows in the list            %d\n", mostRows);
    std::printf("after search %-3d descriptors %ld, threads %ld, resident %ld KiB\n", reportAt,
                early.descriptors, early.threads, early.residentKiB);
    std::printf("after search %-3d descriptors %ld, threads %ld, resident %ld KiB\n", searches,
                late.descriptors, late.threads, late.residentKiB);
    const bool flat = late.descriptors == early.descriptors && late.threads == early.threads;
    return unfinished == 0 && searchesShort == 0 && flat ? 0 : 1;
}
