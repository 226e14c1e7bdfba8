// The device list's Qt model under QAbstractItemModelTester through every kind
// of change the list makes (append, confirm, the stale pass with removals, a
// sort), plus what the views read from it: cell texts, colours, alignment,
// header titles, and persistent indices that follow their rows through a sort.
#include "device_fixtures.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_table_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using ostrell::Column;
using ostrell::ColumnIndex;
using ostrell::DeviceTableModel;
using ostrell::test::MakeDevice;

class DeviceTableModelTest : public QObject
{
    Q_OBJECT

private:
    // Reads with the default role, Qt::DisplayRole, so the result is the text a view would paint.
    static QString Cell(const DeviceTableModel& model, int row, Column column)
    {
        return model.data(model.index(row, ColumnIndex(column))).toString();
    }

private slots:
    // Qt Test runs this before every test slot. Two tests end in Chinese, and the English titles
    // and tooltips expected elsewhere depend on switching back here.
    void init() { QVERIFY(ostrell::LangSwitch(ostrell::kLanguageEnglish)); }

    void staysConsistentThroughSearchesAndSorts()
    {
        DeviceTableModel model;
        // In QtTest mode a broken model rule fails the running test. That is the real check here:
        // the calls at the end have no comparison of their own and rely on the tester.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto& list = model.list();
        list.BeginSearch();
        for (int i = 0; i < 5; ++i) {
            list.MergeDevice(MakeDevice("d" + std::to_string(i), "10.0.0." + std::to_string(9 - i),
                                        "m" + std::to_string(i)),
                             false);
        }
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), ostrell::kColumnCount);
        list.SortByColumn(Column::IpAddress, true);
        // Starts a second round in which only d1 answers again, with the same name, address and
        // MAC, and one unknown device joins. The next round then leaves d1 and new, which is the
        // count of 2.
        list.BeginSearch();
        list.MergeDevice(MakeDevice("d1", "10.0.0.8", "m1"), true);
        list.MergeDevice(MakeDevice("new", "10.0.0.1", "m9"), true);
        list.BeginSearch(); // removes the four rows that did not answer
        QCOMPARE(model.rowCount(), 2);
        list.SortByColumn(Column::DeviceName, false);
        model.RefreshRowColours();
        model.RelabelHeaders();
    }

    void persistentIndicesFollowTheirRowsThroughASort()
    {
        DeviceTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto& list = model.list();
        list.MergeDevice(MakeDevice("x", "10.0.0.10", "m1"), false);
        list.MergeDevice(MakeDevice("y", "10.0.0.2", "m2"), false);
        list.MergeDevice(MakeDevice("z", "10.0.0.9", "m3"), false);
        // The two indices sit in different columns as well as different rows, so a sort that moved
        // the row but lost the column would show.
        const QPersistentModelIndex x(model.index(0, ColumnIndex(Column::MacAddress)));
        const QPersistentModelIndex z(model.index(2, ColumnIndex(Column::DeviceName)));
        QSignalSpy aboutToChange(&model, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);

        list.SortByColumn(Column::IpAddress, true); // y, z, x
        // One sort must announce itself with exactly one pair of layout signals. Views rely on the
        // pair to save and restore what they hold by index.
        QCOMPARE(aboutToChange.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(x.row(), 2);
        QCOMPARE(x.column(), ColumnIndex(Column::MacAddress));
        QCOMPARE(x.data().toString(), QStringLiteral("m1"));
        QCOMPARE(z.row(), 1);
        QCOMPARE(z.data().toString(), QStringLiteral("z"));
        QCOMPARE(Cell(model, 0, Column::DeviceName), QStringLiteral("y"));
    }

    void sortsTheListThroughTheModel()
    {
        DeviceTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto& list = model.list();
        list.MergeDevice(MakeDevice("x", "10.0.0.10", "m1"), false);
        list.MergeDevice(MakeDevice("y", "10.0.0.2", "m2"), false);
        list.MergeDevice(MakeDevice("z", "10.0.0.9", "m3"), false);
        const QPersistentModelIndex y(model.index(1, 0));

        // This is the entry point a view uses, whereas the test above sorts the list directly.
        // Both must end in the same list state, so the column and direction are read back from the
        // list.
        model.sort(ColumnIndex(Column::IpAddress), Qt::DescendingOrder); // x, z, y
        QCOMPARE(Cell(model, 0, Column::DeviceName), QStringLiteral("x"));
        QCOMPARE(Cell(model, 2, Column::DeviceName), QStringLiteral("y"));
        QCOMPARE(y.row(), 2);
        QCOMPARE(list.sortState().column(), std::optional<Column>(Column::IpAddress));
        QVERIFY(!list.sortState().ascending());

        // A section that is no column leaves the list as it is.
        model.sort(ostrell::kColumnCount, Qt::AscendingOrder);
        // The rejected call asked for ascending order, so x still in front and a descending state
        // show that neither the rows nor the remembered direction changed.
        QCOMPARE(Cell(model, 0, Column::DeviceName), QStringLiteral("x"));
        QVERIFY(!list.sortState().ascending());
    }

    void tellsTheHeaderItsSortOrder()
    {
        DeviceTableModel model;
        auto& list = model.list();
        list.MergeDevice(MakeDevice("x", "10.0.0.10", "m1"), false);
        list.MergeDevice(MakeDevice("y", "10.0.0.2", "m2"), false);
        const auto orderOf = [&](Column column) {
            return model.headerData(ColumnIndex(column), Qt::Horizontal, ostrell::kSortOrderRole);
        };
        QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
        // Nothing is sorted before the first sort.
        for (int section = 0; section < ostrell::kColumnCount; ++section) {
            QVERIFY(!model.headerData(section, Qt::Horizontal, ostrell::kSortOrderRole).isValid());
        }

        // A click sorts ascending, a second on the same column descending.
        model.SortByHeaderClick(ColumnIndex(Column::IpAddress));
        QCOMPARE(orderOf(Column::IpAddress).value<Qt::SortOrder>(), Qt::AscendingOrder);
        QCOMPARE(Cell(model, 0, Column::DeviceName), QStringLiteral("y"));
        model.SortByHeaderClick(ColumnIndex(Column::IpAddress));
        QCOMPARE(orderOf(Column::IpAddress).value<Qt::SortOrder>(), Qt::DescendingOrder);
        QCOMPARE(headerChanged.count(), 2);

        // A sort of the list itself is shown too, on its column alone.
        list.SortByColumn(Column::DeviceName, true);
        QCOMPARE(headerChanged.count(), 3);
        QCOMPARE(orderOf(Column::DeviceName).value<Qt::SortOrder>(), Qt::AscendingOrder);
        QVERIFY(!orderOf(Column::IpAddress).isValid());
        QVERIFY(
            !model
                 .headerData(ColumnIndex(Column::DeviceName), Qt::Vertical, ostrell::kSortOrderRole)
                 .isValid());
    }

    void showsCellsColoursAlignmentAndTitles()
    {
        DeviceTableModel model;
        auto& list = model.list();
        list.MergeDevice(MakeDevice("cam", "198.18.1.10", "00:11:22:33:44:55"), false);
        // The last argument is the only difference in kind from the row above, and it turns the
        // text red where the first row stays black.
        list.MergeDevice(MakeDevice("fresh", "198.18.1.11", "00:11:22:33:44:56"), true);
        QCOMPARE(Cell(model, 0, Column::IpAddress), QStringLiteral("198.18.1.10"));
        QCOMPARE(Cell(model, 0, Column::Dhcp), QStringLiteral("OFF"));
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 0));
        QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QCOMPARE(model.data(model.index(1, 3), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 255, 255));
        const auto alignment = [&](Column column) {
            return model.data(model.index(0, ColumnIndex(column)), Qt::TextAlignmentRole)
                .value<Qt::Alignment>();
        };
        QCOMPARE(alignment(Column::Dhcp), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(alignment(Column::ActivatedState), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(alignment(Column::DeviceName), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(model.headerData(ColumnIndex(Column::MacAddress), Qt::Horizontal).toString(),
                 QStringLiteral("MAC Address"));
        // Valid sections end at kColumnCount - 1, so this is the first one past the end. It must
        // give an empty variant, as must a vertical header.
        QVERIFY(!model.headerData(ostrell::kColumnCount, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());

        // The spy is in place before the language switch, so the count of 1 covers both calls: one
        // header signal in total, after which the titles read in the new language.
        QSignalSpy relabelled(&model, &QAbstractItemModel::headerDataChanged);
        QVERIFY(ostrell::LangSwitch(ostrell::kLanguageSimplifiedChinese));
        model.RelabelHeaders();
        QCOMPARE(relabelled.count(), 1);
        QCOMPARE(model.headerData(ColumnIndex(Column::IpAddress), Qt::Horizontal).toString(),
                 QStringLiteral("IP地址"));
    }

    // A row's marks show on its IP cell only: an icon, and one text as both
    // tooltip and accessible description, in the language of the moment.
    // Colours keep telling the row's state.
    void showsMarksOnTheIpCellInBothLanguages()
    {
        DeviceTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The address is a number with its first octet in the top byte: C6 12 01 01 is 198, 18, 1,
        // 1.
        const ostrell::ReplyArrival arrival{0xC6120101u, 24}; // 198.18.1.1/24
        model.list().MergeDevice(MakeDevice("cam", "198.18.1.10", "m1"), false, arrival);
        model.list().MergeDevice(MakeDevice("away", "192.168.80.218", "m2"), false, arrival);
        const QModelIndex plain = model.index(0, ColumnIndex(Column::IpAddress));
        const QModelIndex marked = model.index(1, ColumnIndex(Column::IpAddress));
        QVERIFY(!model.data(plain, Qt::DecorationRole).isValid());
        QVERIFY(!model.data(plain, Qt::ToolTipRole).isValid());
        // Same row as the marked cell but another column, so the mark must not spread along the
        // row.
        QVERIFY(!model.data(model.index(1, ColumnIndex(Column::MacAddress)), Qt::ToolTipRole)
                     .isValid());
        QVERIFY(!model.data(marked, Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.data(marked, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(model.data(marked).toString(), QStringLiteral("192.168.80.218"));

        const QString english = model.data(marked, Qt::ToolTipRole).toString();
        // Only the start of the text is compared, which leaves the rest of the wording free to
        // change.
        QVERIFY2(english.startsWith(QStringLiteral("Not on the subnet of 198.18.1.1/24")),
                 qPrintable(english));
        QCOMPARE(model.data(marked, Qt::AccessibleDescriptionRole).toString(), english);

        // Created after both merges, so their own signals are not counted. The single dataChanged
        // comes from relabelling, which is how a view learns to fetch the tooltip again.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(ostrell::LangSwitch(ostrell::kLanguageSimplifiedChinese));
        model.RelabelMarks();
        QCOMPARE(changed.count(), 1);
        const QString chinese = model.data(marked, Qt::ToolTipRole).toString();
        QVERIFY2(chinese.startsWith(QStringLiteral("不在其应答地址 198.18.1.1/24 的子网内")),
                 qPrintable(chinese));
        QCOMPARE(model.data(marked, Qt::AccessibleDescriptionRole).toString(), chinese);
    }
};

QTEST_MAIN(DeviceTableModelTest)
#include "device_table_model_test.moc"
