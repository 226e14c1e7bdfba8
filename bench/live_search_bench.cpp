// The window with the real engine while devices answer, live rows against the
// end-of-window path (the same window with no sink, as before), in one run:
// - a 200-device spread: a raw peer in a lab device namespace answers the
//   search request with 200 distinct replies, one every 5 ms; for each, the
//   time from its sending (it reaches the host within microseconds over the
//   lab's veth) to the first paint of the list that holds its row. The window
//   is tall enough to show every row.
// - a 5,000-device burst sent back to back: the GUI thread's longest stall
//   (the largest gap between ticks of a 1 ms timer from Search to the end of
//   the search), the longest single event the GUI thread handled, in wall
//   time and in the thread's own CPU time (on a loaded machine the wall
//   figures include waiting for a core while the receive and sending threads
//   run), and the rows present at the end.
// Offscreen. Runs only inside the network lab:
//   scripts/lab.sh run -- env QT_QPA_PLATFORM=offscreen build/bin/live_search_bench
#include "discovery/datagrams.h"
#include "discovery/search.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_peer.h"
#include "lab_support.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times each outermost event the GUI thread handles while `measuring`.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!measuring || m_depth > 0) {
            return QApplication::notify(receiver, event);
        }
        ++m_depth;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuStart);
        longestWallMs = std::max(longestWallMs, std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - start)
                                                    .count());
        --m_depth;
        return handled;
    }

    bool measuring = false;
    double longestWallMs = 0;
    double longestCpuMs = 0;

private:
    int m_depth = 0;
};

using Clock = std::chrono::steady_clock;
using ostrell::test::LabPeer;

std::string MacOf(int index)
{
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:00:%02x:%02x", index >> 8, index & 0xFF);
    return mac;
}

std::vector<std::uint8_t> Reply(int index)
{
    ostrell::DeviceInfo info;
    info.SetMacAddress(MacOf(index));
    // Distinct addresses, so that the rows carry no address-conflict marks.
    info.SetIpAddress("198.18." + std::to_string(1 + index / 250) + "." +
                      std::to_string(2 + index % 250));
    info.SetSubnetMask("255.255.0.0");
    info.SetDeviceNameBytes("camera " + std::to_string(index));
    const auto reply = ostrell::BuildSearchReply(info);
    return {reply.begin(), reply.end()};
}

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Stamps every row the first time the list is painted with it in the model.
class PaintWatch : public QObject
{
public:
    PaintWatch(const ostrell::CVandrelDlg& window, QTableView& view)
        : m_window(window), m_view(view)
    {
        view.viewport()->installEventFilter(this);
    }
    std::map<std::string, Clock::time_point> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view.viewport() && event->type() == QEvent::Paint) {
            const auto now = Clock::now();
            const ostrell::DeviceList& list = m_window.model().list();
            for (int row = m_stamped; row < list.rowCount(); ++row) {
                painted.emplace(list.entry(row).device.MacAddress(), now);
            }
            m_stamped = list.rowCount();
        }
        return false;
    }

private:
    const ostrell::CVandrelDlg& m_window;
    QTableView& m_view;
    int m_stamped = 0;
};

ostrell::CVandrelDlg::Services Services(const std::string& host, bool live)
{
    auto services = ostrell::CVandrelDlg::Services::Real();
    services.flushNeighbourCache = [](const std::string&) {};
    services.interfaceAddresses = [host] { return std::vector<std::string>{host}; };
    services.search = [live](const ostrell::SearchRequest& request) {
        ostrell::SearchRequest asked = request;
        if (!live) {
            asked.onKept = {}; // the end-of-window path
        }
        return ostrell::SearchDevices(asked);
    };
    return services;
}

// The peer answers the first request it sees with `count` replies, `gap`
// apart (back to back for 0), noting when each went.
std::thread Answer(LabPeer& peer, const std::string& host, int count, Clock::duration gap,
                   std::vector<Clock::time_point>& sent)
{
    return std::thread([&peer, host, count, gap, &sent] {
        std::vector<std::vector<std::uint8_t>> replies;
        for (int i = 0; i < count; ++i) {
            replies.push_back(Reply(i));
        }
        const auto end = Clock::now() + 3s;
        while (Clock::now() < end) {
            const auto datagram = peer.Receive(100ms);
            if (datagram && ostrell::IsSearchRequest(datagram->bytes)) {
                const auto start = Clock::now();
                for (int i = 0; i < count; ++i) {
                    if (gap > Clock::duration::zero()) {
                        std::this_thread::sleep_until(start + i * gap);
                    }
                    sent[static_cast<std::size_t>(i)] = Clock::now();
                    peer.SendTo(replies[static_cast<std::size_t>(i)], host);
                }
                break;
            }
        }
        peer.ReceiveAll(100ms); // the second request
    });
}

struct Run
{
    std::vector<double> toPaintMs;
    double longestStallMs = 0;
    double longestEventMs = 0;
    double longestEventCpuMs = 0;
    int rows = 0;
};

Run Search(LabPeer& peer, const std::string& host, bool live, int count, Clock::duration gap)
{
    Run run;
    ostrell::CVandrelDlg window(Services(host, live));
    auto* view = window.findChild<QTableView*>(QStringLiteral("deviceList"));
    if (gap > Clock::duration::zero()) {
        // Every row on screen.
        window.resize(window.width(), 120 + count * (view->fontMetrics().height() + 4));
    }
    window.show();
    QCoreApplication::processEvents();
    PaintWatch watch(window, *view);

    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        run.longestStallMs =
            std::max(run.longestStallMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    std::vector<Clock::time_point> sent(static_cast<std::size_t>(count));
    std::thread responder = Answer(peer, host, count, gap, sent);
    QSignalSpy done(&window, &ostrell::CVandrelDlg::searchFinished);
    auto& application = static_cast<TimedApplication&>(*QCoreApplication::instance());
    application.longestWallMs = 0;
    application.longestCpuMs = 0;
    application.measuring = true;
    sinceTick.start();
    ticks.start();
    window.OnSearchClicked();
    done.wait(10000);
    ticks.stop();
    application.measuring = false;
    run.longestEventMs = application.longestWallMs;
    run.longestEventCpuMs = application.longestCpuMs;
    // The end-of-window rows are painted after the result is handled.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    responder.join();
    run.rows = window.model().rowCount();
    for (int i = 0; i < count; ++i) {
        const auto painted = watch.painted.find(MacOf(i));
        if (painted != watch.painted.end()) {
            run.toPaintMs.push_back(Ms(painted->second - sent[static_cast<std::size_t>(i)]));
        }
    }
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    TimedApplication application(argc, argv);
    ostrell::LangSwitch(ostrell::kLanguageEnglish);
    const std::string host = ostrell::LabEnv::AAddress();
    const auto devices = ostrell::LabEnv::ADeviceNamespaces();
    if (host.rfind("198.18.", 0) != 0 || devices.empty()) {
        std::fprintf(stderr,
                     "live_search_bench: run it inside the lab (scripts/lab.sh run -- ...)\n");
        return 1;
    }
    LabPeer peer(devices.front());
    if (!peer.ok()) {
        std::fprintf(stderr, "live_search_bench: no peer in %s\n", devices.front().c_str());
        return 1;
    }
    constexpr int kSpread = 200;
    constexpr int kBurst = 5000;
    std::printf("reply sent -> its row painted, %d devices one every 5 ms (ms):\n", kSpread);
    std::printf("  %-22s %8s %8s %8s %8s\n", "path", "median", "p99", "max", "rows");
    for (const bool live : {true, false}) {
        const Run run = Search(peer, host, live, kSpread, 5ms);
        std::printf("  %-22s %8.1f %8.1f %8.1f %8d\n", live ? "live rows" : "end of window",
                    Quantile(run.toPaintMs, 0.5), Quantile(run.toPaintMs, 0.99),
                    Quantile(run.toPaintMs, 1.0), run.rows);
    }
    std::printf("%d devices in one burst, the GUI thread (ms):\n", kBurst);
    std::printf("  %-22s %8s %12s %12s %8s\n", "path", "stall", "event wall", "event CPU", "rows");
    for (const bool live : {true, false}) {
        const Run run = Search(peer, host, live, kBurst, Clock::duration::zero());
        std::printf("  %-22s %8.1f %12.1f %12.1f %8d\n", live ? "live rows" : "end of window",
                    run.longestStallMs, run.longestEventMs, run.longestEventCpuMs, run.rows);
    }
    return 0;
}
