// Rows that appear while a search runs: a stand-in search tells the window of
// each device from its own thread as the engine does, one step at a time, and
// the window is looked at between the steps and after the end.
#include "device_fixtures.h"
#include "fake_window.h"
#include "find_child.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "model_probe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

using ostrell::DeviceInfo;
using ostrell::kLanguageEnglish;
using ostrell::test::Child;
using ostrell::test::MakeDevice;
using ostrell::testing::Cell;
using ostrell::testing::TextColour;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);
constexpr int kNumber = 0;
constexpr int kIp = 6;

DeviceInfo Device(int n)
{
    return MakeDevice("cam" + std::to_string(n), "198.18.1." + std::to_string(10 + n),
                      "02:00:00:00:01:" + std::to_string(10 + n));
}

std::vector<DeviceInfo> Devices(int first, int count)
{
    std::vector<DeviceInfo> devices;
    for (int n = first; n < first + count; ++n) {
        devices.push_back(Device(n));
    }
    return devices;
}

QString Ip(int n)
{
    return QString::fromStdString(Device(n).IpAddress());
}

} // namespace

class LiveSearchTest : public QObject, private ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private:
    QLabel* Status() { return Child<QLabel>(*m_window, "statusLabel"); }
    QTableView* List() { return Child<QTableView>(*m_window, "deviceList"); }

private slots:
    void cleanup() { CloseWindow(); }

    void rowsAppearWhileTheSearchRunsAndEndAsTheResultSays()
    {
        OpenWindow(kLanguageEnglish);
        // Forty listed devices, so that the list scrolls.
        Search(Devices(0, 40));
        QCOMPARE(m_window->model().rowCount(), 40);

        // The next search hears listed devices 5 and 30 and new devices 100
        // and 101, in this order; 101 answered in two ways.
        std::vector<DeviceInfo> answer = {Device(5), Device(100), Device(30), Device(101)};
        m_world->search->SetAnswer(answer);
        m_world->search->SetMacConflicts({Device(101).MacAddress()});
        m_world->search->TellKeptWhenAllowed();
        m_world->search->Hold();
        QSignalSpy done(m_window.get(), &ostrell::CVandrelDlg::searchFinished);
        Child<QPushButton>(*m_window, "searchButton")->click();
        QCOMPARE(Status()->text(), QStringLiteral("Searching for device..."));
        QCOMPARE(TextColour(*m_window, 5), kGrey);

        m_world->search->AllowKept(1);
        QTRY_COMPARE(TextColour(*m_window, 5), kBlack);
        QTRY_COMPARE(Status()->text(), QStringLiteral("Searching\u2026 1 found"));
        QCOMPARE(TextColour(*m_window, 4), kGrey);
        QCOMPARE(m_window->model().rowCount(), 40);
        // A row that answered is black, but Modify waits for the end of the
        // window, which alone tells whether its MAC answered in two ways.
        List()->selectRow(5);
        m_window->OnModifyClicked();
        QVERIFY(m_world->modifyDialogRuns.empty());

        // The user scrolls, selects a row and types a filter mid-search.
        QScrollBar* scroll = List()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum() / 2);
        const int scrolled = scroll->value();
        List()->selectRow(List()->rowAt(List()->viewport()->height() / 2));
        const QModelIndexList chosen = List()->selectionModel()->selectedRows();
        QCOMPARE(chosen.size(), 1);
        const QString chosenIp = List()->model()->index(chosen[0].row(), kIp).data().toString();

        m_world->search->AllowKept(3);
        // The new device at the end, red; the listed one black in place.
        QTRY_COMPARE(m_window->model().rowCount(), 41);
        QTRY_COMPARE(TextColour(*m_window, 30), kBlack);
        QCOMPARE(Cell(*m_window, 40, kIp), Ip(100));
        QCOMPARE(Cell(*m_window, 40, kNumber), QStringLiteral("41"));
        QCOMPARE(TextColour(*m_window, 40), kRed);
        QTRY_COMPARE(Status()->text(), QStringLiteral("Searching\u2026 3 found"));
        QCOMPARE(scroll->value(), scrolled);
        QList<QModelIndex> still = List()->selectionModel()->selectedRows();
        QCOMPARE(still.size(), 1);
        QCOMPARE(List()->model()->index(still[0].row(), kIp).data().toString(), chosenIp);

        auto* filter = Child<QLineEdit>(*m_window, "filterEdit");
        m_window->ShowFilter();
        QTest::keyClicks(filter, QStringLiteral("198.18.1.1"));
        const int shownBefore = List()->model()->rowCount();
        m_world->search->AllowKept(4);
        // 198.18.1.111 passes the filter and shows; the filter stays.
        QTRY_COMPARE(List()->model()->rowCount(), shownBefore + 1);
        QCOMPARE(filter->text(), QStringLiteral("198.18.1.1"));
        QTRY_COMPARE(Status()->text(), QStringLiteral("Searching\u2026 4 found"));
        // No conflict mark before the whole result tells it.
        QVERIFY(!m_window->model().list().HasMacConflict(41));

        m_world->search->Release();
        QVERIFY(done.wait(5000));
        QCOMPARE(Status()->text(), QStringLiteral("4 devices were found"));
        QCOMPARE(m_window->model().rowCount(), 42);
        for (int row = 0; row < 40; ++row) {
            QCOMPARE(TextColour(*m_window, row), row == 5 || row == 30 ? kBlack : kGrey);
        }
        QCOMPARE(Cell(*m_window, 41, kIp), Ip(101));
        QCOMPARE(TextColour(*m_window, 41), kRed);
        QVERIFY(m_window->model().list().HasMacConflict(41));
        QVERIFY(!m_window->model().list().HasMacConflict(40));
        QCOMPARE(filter->text(), QStringLiteral("198.18.1.1"));
        still = List()->selectionModel()->selectedRows();
        QCOMPARE(still.size(), 1);
        QCOMPARE(List()->model()->index(still[0].row(), kIp).data().toString(), chosenIp);
    }

    void closingMidSearchStopsItWhileDevicesArrive()
    {
        OpenWindow(kLanguageEnglish);
        m_world->search->SetAnswer(Devices(0, 3));
        m_world->search->TellKeptWhenAllowed();
        Child<QPushButton>(*m_window, "searchButton")->click();
        m_world->search->AllowKept(2);
        QTRY_COMPARE(m_window->model().rowCount(), 2);
        // Closing the window mid-search stops the search where it is; the
        // queue its sink fills outlives the window.
        const std::shared_ptr<ostrell::test::FakeSearch> search = m_world->search;
        CloseWindow();
        QCOMPARE(search->stopped(), 1);
    }
};

QTEST_MAIN(LiveSearchTest)
#include "live_search_test.moc"
