// The real window on the real sites' feed: a publisher (site_publisher_bench
// --serve, a process of its own) puts AGENTS x DEVICES retained device states
// on the broker, then the window (offscreen, the stand-in services for all
// but the sites) opens with the console's feed on that broker and "All
// sites" chosen at once. Prints the time from the feed's start to the whole
// picture held and to it painted, the GUI thread's longest stall over that
// resync (a 1 ms timer on the GUI thread; the longest gap between two of its
// ticks), the time from choosing "All sites" again to the full picture
// painted, a header sort by every column (the slowest named), a filter typed
// key by key, a live update of 1,000 devices published while shown (last
// publish to the rows changed and painted, and the GUI thread's time for
// it), and the process's peak resident memory. Every wait has a limit.
//
//   site_window_bench CERT_DIR BROKER_URL PUBLISHER [AGENTS DEVICES]
//   (in the lab with a broker on loopback: bench/site_window.sh)
#include "device_list/device_list.h"
#include "device_list/device_list_columns.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "main_window/interface_list.h"
#include "main_window/vandrel_dlg.h"
#include "process_figures.h"
#include "site_feed/console_feed.h"
#include "sites/broker_url.h"
#include "stand_in_window_services.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kChangedDevices = 1000;
constexpr auto kPublishLimit = 300s;
constexpr auto kStepLimit = 120s;
const QString kFilterTyped = QStringLiteral("camera-471");

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double MiB(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

// The GUI thread's stalls: a timer that asks to tick every millisecond; the
// longest gap between two ticks is the longest the thread did not come back
// to its event loop.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void Start()
    {
        m_longest = {};
        m_last = Clock::now();
        m_timer.start();
    }
    double LongestMs()
    {
        // A stall still running counts up to now.
        m_longest = std::max(m_longest, Clock::now() - m_last);
        return Ms(m_longest);
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

// Times each picture the feed hands the window's thread: the feed's queued
// call is delivered here, inside the timing, so the figure is the window's
// whole handling of it on the GUI thread (the repaint follows later).
class PictureTimer final : public QObject
{
public:
    std::vector<double> ms;
    // Looked at after each picture; its own CPU time is kept apart.
    std::function<void()> after;
    double afterCpuMs = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall) {
            return false;
        }
        const Clock::time_point start = Clock::now();
        watched->event(event);
        ms.push_back(Ms(Clock::now() - start));
        if (after) {
            const double cpu = ThreadCpuMs();
            after();
            afterCpuMs += ThreadCpuMs() - cpu;
        }
        return true;
    }
    double Sum() const
    {
        double sum = 0;
        for (const double one : ms) {
            sum += one;
        }
        return sum;
    }
    double Longest() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
};

// Whether the table painted while the list held `rows` rows.
class PaintWatch final : public QObject
{
public:
    PaintWatch(const ostrell::DeviceList& list, int rows) : m_list(list), m_rows(rows) {}
    bool painted = false;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_list.rowCount() == m_rows) {
            painted = true;
        }
        return false;
    }

private:
    const ostrell::DeviceList& m_list;
    int m_rows;
};

// Runs the GUI thread's events until `done` (looked at every millisecond),
// at most `limit`; false then. The thread sleeps in its event loop between.
bool RunUntil(const std::function<bool()>& done, Clock::duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || Clock::now() > end) {
            loop.quit();
        }
    });
    look.start(1);
    if (!done()) {
        loop.exec();
    }
    return done();
}

// The publisher: a process of its own, so that its hundred clients' memory
// is not the window's.
class Publisher
{
public:
    bool Start(const QString& program, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000)) {
            std::fprintf(stderr, "site_window_bench: the publisher did not start\n");
            return false;
        }
        return NextLine(QStringLiteral("PUBLISHED"), kPublishLimit).has_value();
    }
    // The next line that begins with `word` (the others printed), within `limit`.
    std::optional<QString> NextLine(const QString& word, Clock::duration limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(word)) {
                    return line;
                }
                std::printf("  publisher: %s\n", qPrintable(line));
            }
            if (m_process.state() != QProcess::Running) {
                std::fprintf(stderr, "site_window_bench: the publisher ended\n");
                return std::nullopt;
            }
            m_process.waitForReadyRead(100);
        }
        std::fprintf(stderr, "site_window_bench: no %s from the publisher in time\n",
                     qPrintable(word));
        return std::nullopt;
    }
    void Ask(const QString& line) { m_process.write((line + QStringLiteral("\n")).toUtf8()); }
    ~Publisher()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// Waits on a thread of its own (not held up by the GUI thread's stalls) for
// the feed's picture to hold every device.
class HeldWatch
{
public:
    HeldWatch(const ostrell::SiteSource& source, std::size_t devices)
        : m_thread([&source, devices, this](std::stop_token stop) {
              const Clock::time_point end = Clock::now() + kStepLimit;
              while (!stop.stop_requested() && Clock::now() < end) {
                  const auto picture = source.Picture();
                  if (picture->connected && picture->devices.size() == devices) {
                      m_held = Clock::now();
                      m_done = true;
                      return;
                  }
                  std::this_thread::sleep_for(1ms);
              }
          })
    {}
    std::optional<Clock::time_point> Held()
    {
        m_thread.join();
        return m_done ? std::optional(m_held) : std::nullopt;
    }

private:
    std::atomic<bool> m_done{false};
    Clock::time_point m_held;
    std::jthread m_thread;
};

// What the allocator has handed out and not had back, in MiB.
double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What a copy of `held` adds to the heap: its size there.
template <typename Held> double CopyMiB(const Held& held)
{
    malloc_trim(0);
    const double before = HeapInUseMiB();
    const Held copy = held;
    return HeapInUseMiB() - before;
}

int ChangedRows(const ostrell::DeviceList& list, const std::string& suffix)
{
    int changed = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        changed += list.cell(row, ostrell::Column::DeviceName).ends_with(suffix) ? 1 : 0;
    }
    return changed;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ostrell::LangSwitch(ostrell::kLanguageEnglish);
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr,
                     "usage: site_window_bench CERT_DIR BROKER_URL PUBLISHER [AGENTS DEVICES]\n");
        return 2;
    }
    const std::filesystem::path certs = argv[1];
    const auto url = ostrell::sites::ReadBrokerUrl(argv[2], false);
    if (!std::holds_alternative<ostrell::sites::BrokerUrl>(url)) {
        std::fprintf(stderr, "site_window_bench: bad broker URL\n");
        return 2;
    }
    const int agents = argc == 6 ? std::atoi(argv[4]) : 100;
    const int perAgent = argc == 6 ? std::atoi(argv[5]) : 1000;
    const int rows = agents * perAgent;
    if (agents < 1 || perAgent < 1 || rows > ostrell::kSiteListRowBound) {
        std::fprintf(stderr, "site_window_bench: 1 to %d devices in all\n",
                     ostrell::kSiteListRowBound);
        return 2;
    }

    Publisher publisher;
    if (!publisher.Start(QString::fromLocal8Bit(argv[3]),
                         {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                          QString::number(agents), QString::number(perAgent),
                          QStringLiteral("--serve")})) {
        return 1;
    }
    const long residentBefore = ostrell::bench::ReadProcessFigures().residentKiB;
    const double heapBefore = HeapInUseMiB();

    // The window with the console's feed, as the app makes it.
    ostrell::SiteSource* feed = nullptr;
    Clock::time_point feedStart;
    ostrell::CVandrelDlg::Services services = ostrell::bench::StandInWindowServices();
    services.makeSiteSource = [&]() -> std::unique_ptr<ostrell::SiteSource> {
        ostrell::ConsoleFeedSettings settings;
        settings.broker = std::get<ostrell::sites::BrokerUrl>(url);
        settings.tls = {(certs / "ca.crt").string(),
                        (certs / "console-bench.crt").string(),
                        (certs / "console-bench.key").string(),
                        {}};
        settings.defaultPassword = [] { return QString(); };
        auto made = std::make_unique<ostrell::ConsoleFeed>(std::move(settings));
        feed = made.get();
        // The window starts it at once.
        feedStart = Clock::now();
        return made;
    };
    StallProbe probe;
    ostrell::CVandrelDlg window(std::move(services), nullptr);
    if (!feed) {
        std::fprintf(stderr, "site_window_bench: the window made no site source\n");
        return 1;
    }
    HeldWatch held(*feed, static_cast<std::size_t>(rows));
    PictureTimer pictures;
    feed->installEventFilter(&pictures);
    window.resize(1200, 800);
    window.show();
    auto* box = window.findChild<QComboBox*>(QStringLiteral("interfaceList"));
    auto* pane = window.findChild<ostrell::DeviceListPane*>();
    if (!box || !pane || !ostrell::SelectSite(*box, {true, {}})) {
        std::fprintf(stderr, "site_window_bench: no All sites entry\n");
        return 1;
    }
    const ostrell::DeviceList& list = pane->model().list();
    PaintWatch paints(list, rows);
    pane->table()->viewport()->installEventFilter(&paints);

    // The resync with "All sites" shown (the window's first paint with it).
    probe.Start();
    const double cpuStart = ThreadCpuMs();
    if (!RunUntil([&] { return paints.painted; }, kStepLimit)) {
        std::fprintf(stderr, "site_window_bench: %d of %d rows within the limit\n", list.rowCount(),
                     rows);
        return 1;
    }
    const Clock::time_point resyncPainted = Clock::now();
    const double resyncCpu = ThreadCpuMs() - cpuStart;
    const double resyncStall = probe.LongestMs();
    const std::optional<Clock::time_point> heldAt = held.Held();
    if (!heldAt) {
        std::fprintf(stderr, "site_window_bench: the feed never held every device\n");
        return 1;
    }
    const ostrell::bench::ProcessFigures shown = ostrell::bench::ReadProcessFigures();
    std::printf("the window on the console's feed, %d sites x %d devices, All sites chosen "
                "before the first picture (offscreen):\n",
                agents, perAgent);
    std::printf("  feed started to the whole picture held:            %9.1f ms\n",
                Ms(*heldAt - feedStart));
    std::printf("  feed started to the full picture painted:          %9.1f ms\n",
                Ms(resyncPainted - feedStart));
    std::printf("  the GUI thread over the resync: longest stall %.1f ms, %zu pictures "
                "(longest %.1f ms, together %.1f ms), CPU %.1f ms\n",
                resyncStall, pictures.ms.size(), pictures.Longest(), pictures.Sum(), resyncCpu);

    // "All sites" chosen again with the picture held.
    box->setCurrentIndex(0);
    QCoreApplication::processEvents();
    if (ostrell::SelectedSite(*box)) {
        std::fprintf(stderr, "site_window_bench: the first entry is a site's\n");
        return 1;
    }
    paints.painted = false;
    probe.Start();
    const Clock::time_point chosen = Clock::now();
    ostrell::SelectSite(*box, {true, {}});
    if (!RunUntil([&] { return paints.painted; }, kStepLimit)) {
        std::fprintf(stderr, "site_window_bench: All sites chosen again, never painted\n");
        return 1;
    }
    std::printf("  All sites chosen to the full picture painted:      %9.1f ms (longest stall "
                "%.1f ms)\n",
                Ms(Clock::now() - chosen), probe.LongestMs());

    // A header click on every column, the window's own path.
    double slowestSort = 0;
    QString slowestColumn;
    for (int section = 0; section < pane->model().columnCount(); ++section) {
        const Clock::time_point start = Clock::now();
        window.OnColumnClick(section);
        QCoreApplication::processEvents();
        const double ms = Ms(Clock::now() - start);
        if (ms > slowestSort) {
            slowestSort = ms;
            slowestColumn = pane->model().headerData(section, Qt::Horizontal).toString();
        }
    }
    std::printf("  header sort, slowest of %d columns (%s), with the repaint: %9.1f ms\n",
                pane->model().columnCount(), qPrintable(slowestColumn), slowestSort);

    // The filter typed key by key, then cleared.
    window.ShowFilter();
    QCoreApplication::processEvents();
    double longestKey = 0;
    double typing = 0;
    for (const QChar key : kFilterTyped) {
        const Clock::time_point start = Clock::now();
        QTest::keyClicks(pane->filterEdit(), QString(key));
        QCoreApplication::processEvents();
        const double ms = Ms(Clock::now() - start);
        longestKey = std::max(longestKey, ms);
        typing += ms;
    }
    const auto filtered = pane->Filtered();
    std::printf("  filter \"%s\" typed (%d rows shown), with the repaints: longest key %.1f ms, "
                "all %lld keys %.1f ms\n",
                qPrintable(kFilterTyped), filtered ? filtered->shown : -1, longestKey,
                static_cast<long long>(kFilterTyped.size()), typing);
    {
        const Clock::time_point start = Clock::now();
        pane->filterEdit()->clear();
        QCoreApplication::processEvents();
        std::printf("  filter cleared, with the repaint:                  %9.1f ms\n",
                    Ms(Clock::now() - start));
    }

    const long peakBeforeUpdate = ostrell::bench::ReadProcessFigures().peakResidentKiB;

    // 1,000 devices (every one, in a smaller fleet) published anew while shown.
    const int changedDevices = std::min(kChangedDevices, rows);
    const std::string suffix = " v1";
    std::optional<Clock::time_point> rowsChanged;
    pictures.ms.clear();
    pictures.after = [&] {
        if (!rowsChanged && ChangedRows(list, suffix) == changedDevices) {
            rowsChanged = Clock::now();
        }
    };
    probe.Start();
    const double updateCpuStart = ThreadCpuMs();
    publisher.Ask(QStringLiteral("CHANGE %1 1").arg(changedDevices));
    if (!RunUntil([&] { return rowsChanged.has_value(); }, kStepLimit)) {
        std::fprintf(stderr, "site_window_bench: %d of %d rows changed within the limit\n",
                     ChangedRows(list, suffix), changedDevices);
        return 1;
    }
    // The repaint that follows (none when no changed row is in view).
    QCoreApplication::processEvents();
    const Clock::time_point updatePainted = Clock::now();
    // Less the benchmark's own look at the rows after each picture.
    const double updateCpu = ThreadCpuMs() - updateCpuStart - pictures.afterCpuMs;
    const double updateStall = probe.LongestMs();
    const std::optional<QString> changed = publisher.NextLine(QStringLiteral("CHANGED"), 30s);
    if (!changed) {
        return 1;
    }
    const Clock::time_point lastPublish{
        std::chrono::nanoseconds(changed->section(QLatin1Char(' '), 1).toLongLong())};
    std::printf("  live update of %d devices: last publish to the rows changed %.1f ms, to them "
                "painted %.1f ms\n",
                changedDevices, Ms(*rowsChanged - lastPublish), Ms(updatePainted - lastPublish));
    std::printf("    the GUI thread for it: %zu pictures (longest %.1f ms, together %.1f ms), CPU "
                "%.1f ms, longest stall %.1f ms\n",
                pictures.ms.size(), pictures.Longest(), pictures.Sum(), updateCpu, updateStall);
    pictures.after = nullptr;

    const ostrell::bench::ProcessFigures figures = ostrell::bench::ReadProcessFigures();
    std::printf("  resident: %.1f MiB before the window, %.1f MiB with All sites shown (peak "
                "%.1f MiB), %.1f MiB at the end; peak %.1f MiB before the live update, %.1f MiB "
                "in all\n",
                MiB(residentBefore), MiB(shown.residentKiB), MiB(shown.peakResidentKiB),
                MiB(figures.residentKiB), MiB(peakBeforeUpdate), MiB(figures.peakResidentKiB));
    // The largest holders, each measured by what a copy of it adds (after
    // the figures above: the copies raise the peak).
    const double heapNow = HeapInUseMiB();
    const double sitesPicture = CopyMiB(*feed->Picture());
    const double rowsHeld = CopyMiB(list.Rows());
    std::printf("  heap in use: %.1f MiB more than before the window; the feed's picture for the "
                "window %.1f MiB, the list's rows %.1f MiB, the rest (the console's picture, "
                "the list's indexes, Paho, Qt) %.1f MiB\n",
                heapNow - heapBefore, sitesPicture, rowsHeld,
                heapNow - heapBefore - sitesPicture - rowsHeld);
    return 0;
}
