// Device texts chosen by a hostile device, through everything the windows
// show them in: markup must stay text (a tooltip that Qt took for rich text
// would load `<img src=...>`), and direction or control characters must not
// reorder or break what stands around them.
#include "device_fixtures.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_list_columns.h"
#include "main_window/device_table_model.h"

#include <QTest>
#include <QTextDocument>

using ostrell::Column;
using ostrell::ColumnIndex;
using ostrell::DeviceTableModel;
using ostrell::test::MakeDevice;

namespace {

// What a tooltip label shows for `tip`: Qt takes a tooltip for rich text
// whenever Qt::mightBeRichText says so.
QString ShownTip(const QString& tip)
{
    QTextDocument shown;
    if (Qt::mightBeRichText(tip)) {
        shown.setHtml(tip);
    } else {
        shown.setPlainText(tip);
    }
    return shown.toPlainText();
}

} // namespace

class HostileTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ostrell::LangSwitch(ostrell::kLanguageEnglish)); }

    // A device whose MAC text is markup shares its IP with another: the other
    // row's warning names it, and the tooltip must show it as written. (Never
    // hovered here: Qt would read /dev/zero for the old tooltip.)
    void markupInAnotherDevicesMacStaysTextInTheTooltip()
    {
        DeviceTableModel model;
        const std::string markup = "<img src=/dev/zero>";
        QCOMPARE(markup.size(), std::size_t{19});
        model.list().MergeDevice(MakeDevice("cam", "198.18.1.10", markup), false, {});
        model.list().MergeDevice(MakeDevice("gate", "198.18.1.10", "00:11:22:33:44:55"), false,
                                 {});
        const QModelIndex other = model.index(1, ColumnIndex(Column::IpAddress));
        const QString tip = model.data(other, Qt::ToolTipRole).toString();
        // Checked before anything parses the tooltip.
        QVERIFY2(!tip.contains(QStringLiteral("<img")), qPrintable(tip));
        const QString expected = QStringLiteral(
            "IP address conflict: <img src=/dev/zero> answered with the same IP address.");
        QCOMPARE(ShownTip(tip), expected);
        QCOMPARE(model.data(other, Qt::AccessibleDescriptionRole).toString(), expected);
        QCOMPARE(model.data(model.index(0, ColumnIndex(Column::MacAddress))).toString(),
                 QString::fromStdString(markup));
    }
};

QTEST_MAIN(HostileTextTest)
#include "hostile_text_test.moc"
