// The main window with the real engine inside the network lab, against
// simulated devices: the interface entries of the lab host, and searches that
// fill the list, confirm, add and grey out rows, and sort.
#include "config_dialog/device_modify_dlg.h"
#include "discovery/search.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "model_probe.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

using ostrell::CVandrelDlg;
using ostrell::DevSim;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::LabEnv;
using ostrell::testing::Cell;
using ostrell::testing::TextColour;

namespace {

// Shorter than the real three seconds: these tests are about the window.
constexpr std::uint32_t kWindowMs = 700;

// The real engine with a short window; the host's neighbour table is the
// lab's own, but flushing it is not what these tests are about.
CVandrelDlg::Services LabServices()
{
    // Starts from the real services and replaces two entries, so that interface listing, the
    // dialogs and the rest still run as they do outside the tests.
    auto services = CVandrelDlg::Services::Real();
    // The request comes in by value, so shortening the window touches this copy alone. Everything
    // else in it reaches SearchDevices just as the window filled it in.
    services.search = [](ostrell::SearchRequest request) {
        request.windowMs = kWindowMs;
        return ostrell::SearchDevices(request);
    };
    services.flushNeighbourCache = [](const std::string&) {};
    return services;
}

// A simulated device in one A namespace; answers after `delayMs`, so that the
// order of answers is known.
std::unique_ptr<DevSim> StartDevice(int position, int identity, int delayMs)
{
    // The identity and the place are independent: the same position with another identity is a
    // different device in the same namespace. An out-of-range position throws from at() instead of
    // reading past the list. The caller owns the simulator, and resetting the pointer is how a
    // test makes a device fall silent.
    return std::make_unique<DevSim>(
        LabEnv::ADeviceNamespaces().at(static_cast<std::size_t>(position)),
        std::vector<std::string>{"--count", "1", "--id-base", std::to_string(identity),
                                 "--delay-ms", std::to_string(delayMs), "--quiet"});
}

} // namespace

// Each test builds its own window and its own simulators, but the language set by LangSwitch
// outlives a test, and some tests end in another one than they began with. Tests that compare
// texts therefore call LangSwitch before they build the window. Completion is observed through
// searchFinished, with the spy created before the search starts so that the signal can't slip by.
class VandrelDlgLabTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, and a skip here keeps that function from
    // running, so outside the lab every test is reported as skipped rather than failed.
    void init()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
    }

    void interfaceEntriesOfTheLabHost()
    {
        // The language has to be set before the window is built, because the texts compared right
        // after construction are made in it.
        ostrell::LangSwitch(kLanguageEnglish);
        CVandrelDlg window(CVandrelDlg::Services::Real());
        auto* interfaces = window.findChild<QComboBox*>(QStringLiteral("interfaceList"));
        QCOMPARE(interfaces->count(), 4);
        QCOMPARE(interfaces->itemText(0), QStringLiteral("Interface 0: 198.18.1.1"));
        QCOMPARE(interfaces->itemText(1), QStringLiteral("Interface 1: 198.18.11.1"));
        QCOMPARE(interfaces->itemText(2), QStringLiteral("Interface 2: 198.18.2.1"));
        QCOMPARE(interfaces->itemText(3), QStringLiteral("All interfaces"));
        QCOMPARE(interfaces->currentIndex(), 0);

        // A middle entry is chosen before the switch: a list that was rebuilt and fell back to its
        // first entry would show up at once. The entry's data is the bare address, so it must come
        // through the switch unchanged while the visible text changes.
        interfaces->setCurrentIndex(2);
        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(interfaces->itemText(2), QStringLiteral("网口 2: 198.18.2.1"));
        QCOMPARE(interfaces->itemText(3), QStringLiteral("所有网口"));
        QCOMPARE(interfaces->currentIndex(), 2);
        QCOMPARE(interfaces->currentData().toByteArray(), QByteArray("198.18.2.1"));
    }

    void searchesAgainstSimulatedDevices()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        CVandrelDlg window(LabServices(), nullptr);
        window.show();
        auto* searchButton = window.findChild<QPushButton*>(QStringLiteral("searchButton"));
        auto* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
        // One spy serves both searches below; each wait returns on the next signal that arrives
        // during it.
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);

        // The delays of 0, 150 and 300 ms all fall inside the 700 ms window and lie far enough
        // apart to fix the order of the answers, and with it the row numbers 1, 2 and 3.
        auto first = StartDevice(0, 1, 0);
        auto second = StartDevice(1, 2, 150);
        auto third = StartDevice(2, 3, 300);
        QVERIFY2(first->Running() && second->Running() && third->Running(),
                 first->Output().c_str());

        // The button must already be disabled when click() returns, before the event loop has run
        // again, so that a second click can't start another search.
        searchButton->click();
        QVERIFY(!searchButton->isEnabled());
        // Ten seconds is the limit for the wait, not its length: it returns as soon as the signal
        // comes, normally soon after the 700 ms window.
        QVERIFY(done.wait(10000));
        QVERIFY(searchButton->isEnabled());
        QCOMPARE(status->text(), QStringLiteral("3 devices were found"));
        QCOMPARE(window.model().rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(Cell(window, row, 0), QString::number(row + 1));
            QCOMPARE(Cell(window, row, 6), QStringLiteral("198.18.1.1%1").arg(row));
            // Rows of the first successful search are black, not red, because there is no earlier
            // result they could be new to.
            QCOMPARE(TextColour(window, row), QColor(0, 0, 0));
        }
        // One search sends its request twice, and a device that hears both still takes one row.
        // The sender is the address of the interface entry selected at the start, with source port
        // 16258.
        const auto requests = first->Received("search-request");
        QCOMPARE(requests.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(requests[0].from), QStringLiteral("198.18.1.1:16258"));

        // The second device falls silent and a new one answers in its place.
        second.reset();
        auto fourth = StartDevice(1, 4, 150);
        QVERIFY(fourth->Running());
        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        searchButton->click();
        QVERIFY(done.wait(10000));
        // The status counts the three devices that answered this search, while the table holds
        // four rows, because the silent device stays listed in grey.
        QCOMPARE(status->text(), QStringLiteral("3 台设备被找到"));
        QCOMPARE(window.model().rowCount(), 4);
        QCOMPARE(TextColour(window, 0), QColor(0, 0, 0));
        QCOMPARE(TextColour(window, 1), QColor(128, 128, 128));
        QCOMPARE(TextColour(window, 2), QColor(0, 0, 0));
        QCOMPARE(TextColour(window, 3), QColor(255, 0, 0));
        QCOMPARE(Cell(window, 3, 0), QStringLiteral("4"));
        QCOMPARE(Cell(window, 3, 6), QStringLiteral("198.18.1.11"));
        // Column 11 is the MAC address. Rows 1 and 3 share an IP address, so this is what tells
        // them apart.
        QVERIFY(Cell(window, 3, 11) != Cell(window, 1, 11));

        // Sorting by the MAC address column, then back by number.
        window.OnColumnClick(11);
        // A second click on the same column reverses the direction, so the rows are moved twice
        // before the colours are checked.
        window.OnColumnClick(11);
        // The new row compares level with every row; wherever it lands it stays red.
        for (int row = 0; row < 4; ++row) {
            // The new row is recognised by its number in column 0, since its position after the
            // sort isn't fixed.
            const bool isNew = Cell(window, row, 0) == QStringLiteral("4");
            QCOMPARE(TextColour(window, row) == QColor(255, 0, 0), isNew);
        }
        // Changing the column keeps the last direction, which is descending after the two clicks
        // above. The first click here thus sorts the numbers descending and the second brings them
        // back to ascending.
        window.OnColumnClick(0);
        window.OnColumnClick(0);
        QCOMPARE(Cell(window, 0, 0), QStringLiteral("1"));
        QCOMPARE(Cell(window, 2, 0), QStringLiteral("3"));
    }

    // A large site: the real three-second window with thousands of devices
    // answering at once; the count label shows them all.
    void searchListsFiveThousandDevices()
    {
#ifdef Q_OS_WIN
        QSKIP("under Wine a socket's receive buffer is capped by Linux's net.core.rmem_max, "
              "far below what a burst of 5000 replies needs and Windows grants");
#endif
        ostrell::LangSwitch(kLanguageEnglish);
        // LabServices isn't used here, because its 700 ms window would be too short for this many
        // answers; only the flush is replaced.
        auto services = CVandrelDlg::Services::Real();
        services.flushNeighbourCache = [](const std::string&) {};
        CVandrelDlg window(services, nullptr);
        window.show();
        DevSim fleet(LabEnv::ADeviceNamespaces().at(0), {"--count", "5000", "--quiet"});
        QVERIFY2(fleet.Running(), fleet.Output().c_str());
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(30000));
        const QString text = window.findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
        // The pattern is anchored at both ends, so a status text that carries the note about the
        // search limit doesn't match and fails the test.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(\\d+) devices were found$")).match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const int listed = match.captured(1).toInt();
        // Replies are datagrams and a few may be lost in the burst, so up to five of the 5000 may
        // be missing. The table must still hold exactly as many rows as the label claims.
        QVERIFY2(listed >= 4995, qPrintable(text));
        QCOMPARE(window.model().rowCount(), listed);
        QVERIFY(!window.searchFilledBound());
    }

    // The real engine with a bound of two records, against three devices.
    void searchThatFillsItsBoundSaysSo()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        auto services = LabServices();
        // A bound of two against three devices makes the search end full. It is set before the
        // window is built, which receives the services at construction.
        services.searchRecordBound = 2;
        CVandrelDlg window(services, nullptr);
        window.show();
        auto* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
        // The vector owns the simulators and keeps them running until the test ends; with
        // identities 20, 21 and 22 they count as three different devices.
        std::vector<std::unique_ptr<DevSim>> devices;
        for (int position = 0; position < 3; ++position) {
            devices.push_back(StartDevice(position, 20 + position, 0));
            QVERIFY(devices.back()->Running());
        }
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(10000));
        QCOMPARE(window.model().rowCount(), 2);
        QVERIFY(window.searchFilledBound());
        QCOMPARE(status->text(),
                 QStringLiteral("2 devices were found (search limit reached; more may not be "
                                "listed)"));
        // The text with the note is much longer than the usual one, so the label must be at least
        // as wide as the text, or its end would be cut off.
        QVERIFY(status->width() >= status->fontMetrics().horizontalAdvance(status->text()));
        // The status text is made anew on a switch, and the note about the limit has to survive
        // that along with the count.
        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(status->text(),
                 QStringLiteral("2 台设备被找到（已达搜索上限，可能还有设备未列出）"));
        window.OnLanguageMenu(kLanguageEnglish);
    }

    void searchGoesOutFromTheChosenEntry()
    {
        CVandrelDlg window(LabServices(), nullptr);
        auto device = StartDevice(0, 9, 0);
        QVERIFY(device->Running());
        // Entry 1 is 198.18.11.1. The device sits in the first namespace all the same, so what
        // changes is the address the request is sent from, not who hears it.
        window.findChild<QComboBox*>(QStringLiteral("interfaceList"))->setCurrentIndex(1);
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(10000));
        const auto requests = device->WaitForReceived("search-request", 2);
        QCOMPARE(requests.size(), std::size_t{2});
#ifdef Q_OS_WIN
        // The skip comes after the checks on the number of requests, so those still run here; it
        // leaves the function before the sender's address is compared.
        QSKIP("Wine binds a datagram socket to its interface, not its address, so the request "
              "leaves from the interface's first address; Windows sends from the one chosen");
#endif
        QCOMPARE(QString::fromStdString(requests[0].from), QStringLiteral("198.18.11.1:16258"));
    }

    // "All interfaces" with the real engine: both segments in one search, each
    // row tied to the address its device answered on, and the device of
    // segment B that sits on another subnet marked on its IP cell.
    void searchOnEveryInterfaceListsBothSegmentsWithTheirMarks()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        CVandrelDlg window(LabServices(), nullptr);
        DevSim onA(LabEnv::ADeviceNamespaces().at(0),
                   {"--count", "1", "--id-base", "60", "--ip-base", "198.18.1.70", "--quiet"});
        DevSim onB(LabEnv::BDeviceNamespace(),
                   {"--count", "1", "--id-base", "61", "--ip-base", "192.168.80.218", "--quiet"});
        QVERIFY2(onA.Running() && onB.Running(), onB.Output().c_str());
        auto* interfaces = window.findChild<QComboBox*>(QStringLiteral("interfaceList"));
        // The entry for all interfaces is the last one, so it is found by the count and not by a
        // fixed index.
        interfaces->setCurrentIndex(interfaces->count() - 1);
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(10000));
        const auto& model = window.model();
        QCOMPARE(model.rowCount(), 2);
        // Both devices answer without delay, so their order isn't known. Each row is identified by
        // its IP address, and the expectations follow from that.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex ip = model.index(row, 6);
            const bool away = Cell(window, row, 6) == QStringLiteral("192.168.80.218");
            QCOMPARE(model.list().entry(row).arrival.localAddress,
                     away ? 0xC6120201u : 0xC6120101u); // 198.18.2.1 : 198.18.1.1
            const QString tip = model.data(ip, Qt::ToolTipRole).toString();
            // The comparison works both ways: the device on the other subnet must have this text,
            // and the one on its own subnet must not.
            QCOMPARE(tip.startsWith(QStringLiteral("Not on the subnet of 198.18.2.1/24")), away);
            QCOMPARE(model.data(ip, Qt::AccessibleDescriptionRole).toString(), tip);
        }
        // On segment B the request must leave from that segment's own address, not from the one
        // used on segment A, with the same source port.
        QCOMPARE(onB.WaitForReceived("search-request", 2).at(0).from,
                 LabEnv::BAddress() + ":16258");
    }

    // Modify on the selected row opens the real configuration dialog; a reboot
    // sent from it reaches the device, and closing the dialog searches again.
    void rebootFromTheDialogThenSearchAgain()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        CVandrelDlg window(LabServices(), nullptr);
        window.show();
        auto device = StartDevice(0, 7, 0);
        QVERIFY(device->Running());
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QVERIFY(done.wait(10000));
        QCOMPARE(window.model().rowCount(), 1);

        window.findChild<QTableView*>(QStringLiteral("deviceList"))->selectRow(0);
        bool dialogSeen = false;
        // OnModifyClicked blocks in the dialog's own event loop, so the clicks are queued
        // beforehand and run inside that loop. The captured locals stay valid because the call
        // returns before this function ends.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog =
                qobject_cast<ostrell::CDeviceModifyDlg*>(QApplication::activeModalWidget());
            // Without the expected dialog nothing is clicked and dialogSeen stays false, which
            // fails the check after the call.
            if (dialog == nullptr) {
                return;
            }
            dialogSeen = dialog->devices().size() == 1;
            // Reboot has to come before exit: the exit click closes the dialog and lets
            // OnModifyClicked return, and the new search follows from the command sent before.
            dialog->findChild<QPushButton*>(QStringLiteral("rebootButton"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("exitButton"))->click();
        });
        window.OnModifyClicked();
        QVERIFY(dialogSeen);
        QCOMPARE(device->WaitForReceived("reboot", 1).size(), std::size_t{1});
        // The re-search has started: Search disabled, the row grey.
        QVERIFY(window.searchRunning());
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("searchButton"))->isEnabled());
        QCOMPARE(
            window.model().data(window.model().index(0, 0), Qt::ForegroundRole).value<QColor>(),
            QColor(128, 128, 128));
        // Lets the second search run to its end before the window and the simulator are destroyed.
        QVERIFY(done.wait(10000));
    }
};

// Provides main(), with a QApplication, and runs the private slots as tests. The class is declared
// in a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(VandrelDlgLabTest)
#include "vandrel_dlg_lab_test.moc"
