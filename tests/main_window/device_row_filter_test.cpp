// The list pane's filter against the stock fixed-string filter of
// QSortFilterProxyModel over every column, which it must match row for row:
// case, Chinese names, Greek final sigma, the letters that share their case
// with an ASCII letter, partial addresses, MAC case,
// right-to-left and control characters in device texts, a text that would
// only match across two cells, the Site column, and an empty filter; then
// the rows it shows as rows change and sort.
#include "device_fixtures.h"
#include "device_list/device_list_columns.h"
#include "main_window/device_row_filter.h"
#include "main_window/device_table_model.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <vector>

using ostrell::Column;
using ostrell::ColumnIndex;
using ostrell::DeviceRowFilter;
using ostrell::DeviceTableModel;
using ostrell::SiteListDevice;
using ostrell::test::MakeDevice;

namespace {

// The source rows a filter shows, top first.
std::vector<int> ShownRows(const QSortFilterProxyModel& filter)
{
    std::vector<int> rows;
    for (int row = 0; row < filter.rowCount(); ++row) {
        rows.push_back(filter.mapToSource(filter.index(row, 0)).row());
    }
    return rows;
}

// The filter the list pane had: what the rows shown must stay.
class StockFilter : public QSortFilterProxyModel
{
public:
    explicit StockFilter(QAbstractItemModel& rows)
    {
        setSourceModel(&rows);
        setFilterKeyColumn(-1);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
    }
};

SiteListDevice SiteDevice(const std::string& site, ostrell::DeviceInfo device)
{
    SiteListDevice entry;
    entry.site = site;
    entry.device = std::move(device);
    return entry;
}

} // namespace

class DeviceRowFilterTest : public QObject
{
    Q_OBJECT

private:
    static void FillRows(DeviceTableModel& model)
    {
        auto& list = model.list();
        list.MergeDevice(MakeDevice("West Gate Kiosk", "198.18.1.3", "00:00:00:40:AB:CD"), false);
        list.MergeDevice(MakeDevice("西门摄像机", "198.18.1.30", "00:00:00:41:ab:cd"), false);
        list.MergeDevice(MakeDevice("ΟΔΟΣ", "10.0.0.7", "AA:BB:CC:DD:EE:01"), false);
        list.MergeDevice(MakeDevice("שער צפוני", "10.0.0.8", "AA:BB:CC:DD:EE:02"), false);
        list.MergeDevice(MakeDevice("Cam\x01yard", "10.0.0.9", "AA:BB:CC:DD:EE:03"), false);
    }

    static void CompareFilters(DeviceTableModel& model, const QString& text,
                               const std::vector<int>& expected)
    {
        DeviceRowFilter filter(model);
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        StockFilter stock(model);
        filter.SetFilterText(text);
        stock.setFilterFixedString(text);
        QCOMPARE(ShownRows(filter), ShownRows(stock));
        QCOMPARE(ShownRows(filter), expected);
    }

private slots:
    void showsTheRowsTheStockFilterShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<int>>("rows");
        const auto add = [](const char* name, const QString& text, std::vector<int> rows) {
            QTest::newRow(name) << text << rows;
        };
        add("empty", QString(), {0, 1, 2, 3, 4});
        add("any case", QStringLiteral("WEST gATE"), {0});
        add("Chinese name", QString::fromUtf8("西门"), {1});
        add("Greek capitals by small letters", QString::fromUtf8("οδοσ"), {2});
        add("Greek final sigma", QString::fromUtf8("οδος"), {2});
        add("Kelvin sign for k", QString::fromUtf8("\u212Aiosk"), {0});
        add("long s for s", QString::fromUtf8("\u017Fn-west"), {0});
        add("partial address", QStringLiteral("198.18.1.3"), {0, 1});
        add("address end", QStringLiteral(".0.9"), {4});
        add("MAC in the other case", QStringLiteral("00:00:00:41:AB"), {1});
        add("MAC pair in lower case", QStringLiteral("ab:cd"), {0, 1});
        add("right-to-left name", QString::fromUtf8("צפוני"), {3});
        add("the isolate around it", QString(QChar(0x2068)), {3});
        add("a control character's escape", QStringLiteral("cam\\x01Y"), {4});
        add("the control character itself", QStringLiteral("cam\x01yard"), {});
        add("firmware of every row", QStringLiteral("v2.03"), {0, 1, 2, 3, 4});
        add("a regular expression is text", QStringLiteral("198.18.1.*"), {});
        add("across a name and the model", QStringLiteral("GateVX-200"), {});
        add("a line break", QStringLiteral("Gate\nVX-200"), {});
        add("nowhere", QStringLiteral("nowhere"), {});
    }

    void showsTheRowsTheStockFilterShows()
    {
        QFETCH(QString, text);
        QFETCH(std::vector<int>, rows);
        DeviceTableModel model;
        FillRows(model);
        CompareFilters(model, text, rows);
    }

    void matchesTheSiteColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::newRow("site") << QStringLiteral("harbour") << std::vector<int>{0};
        QTest::newRow("Chinese site") << QString::fromUtf8("仓库") << std::vector<int>{1};
        QTest::newRow("site and name") << QStringLiteral("r") << std::vector<int>{0, 1};
    }

    void matchesTheSiteColumn()
    {
        QFETCH(QString, text);
        QFETCH(std::vector<int>, rows);
        DeviceTableModel model;
        model.SetSiteColumn(true);
        const std::vector<SiteListDevice> devices{
            SiteDevice("Harbour", MakeDevice("a", "10.0.0.1", "AA:00:00:00:00:01")),
            SiteDevice("北仓库", MakeDevice("door", "10.0.0.2", "AA:00:00:00:00:02")),
        };
        model.list().ApplySiteDevices(devices, false);
        QCOMPARE(model.rowCount(), 2);
        CompareFilters(model, text, rows);
    }

    // A typed filter keeps up with rows that change, come, go and move, as
    // the stock filter does.
    void followsTheRows()
    {
        DeviceTableModel model;
        FillRows(model);
        DeviceRowFilter filter(model);
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        StockFilter stock(model);
        filter.SetFilterText(QStringLiteral("gate"));
        stock.setFilterFixedString(QStringLiteral("gate"));
        QCOMPARE(ShownRows(filter), std::vector<int>{0});

        auto& list = model.list();
        list.BeginSearch();
        list.MergeDevice(MakeDevice("Gate House", "10.0.0.20", "AA:BB:CC:DD:EE:09"), true);
        QCOMPARE(ShownRows(filter), ShownRows(stock));

        list.SortByColumn(Column::DeviceName, false);
        QCOMPARE(ShownRows(filter), ShownRows(stock));
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row) {
            names << filter.index(row, ColumnIndex(Column::DeviceName)).data().toString();
        }
        names.sort();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Gate House"), QStringLiteral("West Gate Kiosk")}));

        list.BeginSearch(); // the rows that did not answer go or turn grey
        QCOMPARE(ShownRows(filter), ShownRows(stock));
        filter.SetFilterText(QString());
        QCOMPARE(filter.rowCount(), model.rowCount());
    }
};

QTEST_MAIN(DeviceRowFilterTest)
#include "device_row_filter_test.moc"
