// Device texts chosen by a hostile device (tests/support/hostile_texts.h),
// through everything the windows show them in: the list's cells, the IP
// cell's tooltip and accessible description, the notice line, the
// configuration dialog's fields and its message boxes. Markup must stay
// text (a tooltip Qt took for rich text would load `<img src=...>`), and
// direction or control characters must neither act nor reorder the words
// around them.
#include "addressing/sent_change.h"
#include "config_dialog/device_modify_dlg.h"
#include "device_fixtures.h"
#include "device_list/device_list_columns.h"
#include "discovery/commands.h"
#include "fake_search.h"
#include "fake_window.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "hostile_texts.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <memory>

using ostrell::Column;
using ostrell::ColumnIndex;
using ostrell::DeviceInfo;
using ostrell::DeviceTableModel;
using ostrell::MessageAnswer;
using ostrell::MessageRequest;
using ostrell::test::Child;
using ostrell::test::HostileText;
using ostrell::test::HostileTexts;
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

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A device whose every free text is `text`, on 198.18.9.10.
DeviceInfo HostileDevice(const std::string& text)
{
    DeviceInfo device = MakeDevice(text, "198.18.9.10", text);
    device.SetDeviceModel(text);
    device.SetSerialNumber(text);
    device.SetReleaseDate(text);
    return device;
}

const ostrell::ReplyArrival kOnSegmentA{0xC6120101u, 24}; // 198.18.1.1/24

// Senders that a test must not reach, and the default password.
ostrell::CDeviceModifyDlg::Services QuietServices()
{
    ostrell::CDeviceModifyDlg::Services services;
    const auto unexpected = [] {
        QTest::qFail("a command was sent", __FILE__, __LINE__);
        return ostrell::SendOutcome{};
    };
    services.sendSetNetwork = [=](std::string_view, auto, const ostrell::Credentials&) {
        return unexpected();
    };
    services.sendFactoryReset = [=](std::string_view, const ostrell::Credentials&) {
        return unexpected();
    };
    services.sendReboot = [=](std::string_view, const ostrell::Credentials&) {
        return unexpected();
    };
    services.defaultPassword = [] { return QStringLiteral("ruvek"); };
    return services;
}

} // namespace

class HostileTextTest : public QObject, private ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private:
    std::vector<MessageRequest> m_messages;

    const HostileText& Fetched()
    {
        QFETCH(int, index);
        return HostileTexts().at(static_cast<std::size_t>(index));
    }

    void RecordMessages()
    {
        ostrell::SetMessageHandler([this](QWidget*, const MessageRequest& request) {
            m_messages.push_back(request);
            return request.kind == ostrell::MessageKind::Question ? MessageAnswer::No
                                                                  : MessageAnswer::Ok;
        });
    }

    void AddHostileRows()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < HostileTexts().size(); ++i) {
            QTest::newRow(HostileTexts()[i].what) << static_cast<int>(i);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ostrell::LangSwitch(ostrell::kLanguageEnglish));
        RecordMessages();
    }

    void cleanupTestCase() { ostrell::SetMessageHandler({}); }

    void init() { m_messages.clear(); }

    void cleanup() { CloseWindow(); }

    // A device whose MAC text is markup shares its IP with another: the other
    // row's warning names it, and the tooltip must show it as written. (Never
    // hovered here: Qt would read /dev/zero for the old tooltip.)
    void markupInAnotherDevicesMacStaysTextInTheTooltip()
    {
        DeviceTableModel model;
        const std::string markup = "<img src=/dev/zero>";
        QCOMPARE(markup.size(), std::size_t{19});
        model.list().MergeDevice(MakeDevice("cam", "198.18.1.10", markup), false, {});
        model.list().MergeDevice(MakeDevice("gate", "198.18.1.10", "00:11:22:33:44:55"), false, {});
        const QModelIndex other = model.index(1, ColumnIndex(Column::IpAddress));
        const QString tip = model.data(other, Qt::ToolTipRole).toString();
        // Checked before anything parses the tooltip.
        QVERIFY2(!tip.contains(QStringLiteral("<img")), qPrintable(tip));
        const QString expected = QStringLiteral(
            "IP address conflict: <img src=/dev/zero> answered with the same IP address.");
        QCOMPARE(ShownTip(tip), expected);
        QCOMPARE(model.data(other, Qt::AccessibleDescriptionRole).toString(), expected);
        QCOMPARE(model.data(model.index(0, ColumnIndex(Column::MacAddress))).toString(), Q(markup));
    }

    void listShowsTheWindowForm_data() { AddHostileRows(); }

    // Each text as a device's name, model, serial number, release date and
    // MAC; another device off the subnet on the same address names it in its
    // two-line warning.
    void listShowsTheWindowForm()
    {
        const HostileText& hostile = Fetched();
        DeviceTableModel model;
        model.list().MergeDevice(HostileDevice(hostile.text), false, kOnSegmentA);
        model.list().MergeDevice(MakeDevice("gate", "198.18.9.10", "00:11:22:33:44:55"), false,
                                 kOnSegmentA);
        for (const Column column : {Column::DeviceName, Column::DeviceModel, Column::SerialNumber,
                                    Column::ReleaseDate, Column::MacAddress}) {
            QCOMPARE(model.data(model.index(0, ColumnIndex(column))).toString(), Q(hostile.window));
        }
        const QString expected =
            QStringLiteral("Not on the subnet of 198.18.1.1/24, the address it answered on: its "
                           "web page is usually unreachable from here. Give it an address on this "
                           "subnet.\nIP address conflict: ") +
            Q(hostile.window) + QStringLiteral(" answered with the same IP address.");
        const QModelIndex other = model.index(1, ColumnIndex(Column::IpAddress));
        QCOMPARE(ShownTip(model.data(other, Qt::ToolTipRole).toString()), expected);
        QCOMPARE(model.data(other, Qt::AccessibleDescriptionRole).toString(), expected);
    }

    void noticeLineShowsTheWindowForm_data() { AddHostileRows(); }

    // A reboot sent to the device whose MAC text is hostile; it stays silent,
    // and the notice line waits for it.
    void noticeLineShowsTheWindowForm()
    {
        const HostileText& hostile = Fetched();
        OpenWindow(ostrell::kLanguageEnglish);
        const DeviceInfo device = HostileDevice(hostile.text);
        Search({device});
        m_world->modifySends = {ostrell::RebootChange(device.MacAddress())};
        m_world->search->SetAnswer({});
        QSignalSpy done(m_window.get(), &ostrell::CVandrelDlg::searchFinished);
        Child<QTableView>(*m_window, "deviceList")->selectRow(0);
        Child<QPushButton>(*m_window, "modifyButton")->click();
        QVERIFY(done.wait(5000));
        auto* notice = Child<QLabel>(*m_window, "noticeLabel");
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QCOMPARE(notice->text(),
                 QStringLiteral("0 of 1 changes confirmed; waiting for ") + Q(hostile.window));
    }

    void configurationDialogShowsTheWindowForm_data() { AddHostileRows(); }

    // The dialog's read-only fields, and the boxes that name the device or
    // the device that holds the address it is about to get.
    void configurationDialogShowsTheWindowForm()
    {
        const HostileText& hostile = Fetched();
        const ostrell::SendOutcome refused{ostrell::SendEnd::Refused, "Operation not permitted"};
        ostrell::CDeviceModifyDlg::Services services = QuietServices();
        services.sendReboot = [&](std::string_view, const ostrell::Credentials&) {
            return refused;
        };
        // The second device is about to keep the address the hostile one holds.
        ostrell::CDeviceModifyDlg dialog(
            {HostileDevice(hostile.text), MakeDevice("gate", "198.18.1.10", "02:00:00:00:00:02")},
            services);
        dialog.SetListedAddresses({{"198.18.9.10", hostile.text}});
        dialog.show();
        for (const char* field : {"deviceNameEdit", "deviceModelEdit", "serialNumberEdit",
                                  "releaseDateEdit", "macEdit"}) {
            QCOMPARE(Child<QLineEdit>(dialog, field)->text(), Q(hostile.window));
        }

        Child<QPushButton>(dialog, "rebootButton")->click();
        QCOMPARE(m_messages.size(), std::size_t{1});
        QCOMPARE(m_messages[0].text, QStringLiteral("The command to ") + Q(hostile.window) +
                                         QStringLiteral(" could not be sent: ") +
                                         Q(ostrell::DescribeSendOutcome(refused)));

        Child<QPushButton>(dialog, "nextButton")->click();
        Child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("198.18.9.10"));
        Child<QPushButton>(dialog, "applyButton")->click();
        QCOMPARE(m_messages.size(), std::size_t{2});
        QCOMPARE(m_messages[1].text,
                 QStringLiteral("The IP address 198.18.9.10 is already held by another device in "
                                "the list (") +
                     Q(hostile.window) + QStringLiteral("). Apply it anyway?"));
    }

    // Every label of the two windows shows its text as plain text, whatever
    // words reach it.
    void labelsArePlainText()
    {
        OpenWindow(ostrell::kLanguageEnglish);
        ostrell::CDeviceModifyDlg dialog({HostileDevice("<b>x</b>")}, QuietServices());
        dialog.show();
        for (QWidget* window :
             {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(&dialog)}) {
            const QList<QLabel*> labels = window->findChildren<QLabel*>();
            QVERIFY(!labels.isEmpty());
            for (const QLabel* label : labels) {
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
            }
        }
    }

    // The real box behind the message seam: markup in its text stays text.
    void messageBoxShowsPlainText()
    {
        ostrell::SetMessageHandler({});
        const QString text = QStringLiteral("The command to <img src=/dev/zero> could not be sent");
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            format = box->textFormat();
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            shown = label->text();
            box->button(QMessageBox::Ok)->click();
        });
        ostrell::ShowMessage(nullptr,
                             {ostrell::MessageKind::Warning, QStringLiteral("Warning"), text});
        RecordMessages();
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
    }
};

QTEST_MAIN(HostileTextTest)
#include "hostile_text_test.moc"
