// The real message boxes behind the seam: icon, buttons and the answer
// returned for each button and for Escape.
#include "gui_common/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using ostrell::MessageAnswer;
using ostrell::MessageKind;

Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(MessageAnswer)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void showsThePlatformBox_data()
    {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<int>("press"); // a StandardButton, or 0 for Escape
        QTest::addColumn<MessageAnswer>("answer");
        const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
        const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("warning ok") << MessageKind::Warning << QMessageBox::Warning
                                    << QMessageBox::StandardButtons(QMessageBox::Ok)
                                    << int{QMessageBox::Ok} << MessageAnswer::Ok;
        QTest::newRow("question yes") << MessageKind::Question << QMessageBox::Question << yesNo
                                      << int{QMessageBox::Yes} << MessageAnswer::Yes;
        QTest::newRow("question no") << MessageKind::Question << QMessageBox::Question << yesNo
                                     << int{QMessageBox::No} << MessageAnswer::No;
        QTest::newRow("question escape")
            << MessageKind::Question << QMessageBox::Question << yesNo << 0 << MessageAnswer::No;
        QTest::newRow("information ok") << MessageKind::Information << QMessageBox::Information
                                        << okCancel << int{QMessageBox::Ok} << MessageAnswer::Ok;
        QTest::newRow("information escape") << MessageKind::Information << QMessageBox::Information
                                            << okCancel << 0 << MessageAnswer::Cancel;
    }

    void showsThePlatformBox()
    {
        QFETCH(MessageKind, kind);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(int, press);
        QFETCH(MessageAnswer, answer);

        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons seenButtons;
        QString seenCaption;
        QString seenText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            seenIcon = box->icon();
            seenButtons = box->standardButtons();
            seenCaption = box->windowTitle();
            seenText = box->text();
            if (press == 0) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(static_cast<QMessageBox::StandardButton>(press))->click();
            }
        });
        const MessageAnswer got = ostrell::ShowMessage(
            nullptr, {kind, QStringLiteral("Caption"), QStringLiteral("<b>Plain</b> text")});
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenCaption, QStringLiteral("Caption"));
        QCOMPARE(seenText, QStringLiteral("<b>Plain</b> text"));
        QCOMPARE(got, answer);
    }

    void handlerReplacesTheBoxUntilCleared()
    {
        int calls = 0;
        ostrell::SetMessageHandler([&](QWidget*, const ostrell::MessageRequest& request) {
            ++calls;
            return request.kind == MessageKind::Question ? MessageAnswer::Yes : MessageAnswer::Ok;
        });
        QCOMPARE(ostrell::ShowMessage(nullptr, {MessageKind::Question, {}, {}}),
                 MessageAnswer::Yes);
        QCOMPARE(calls, 1);
        ostrell::SetMessageHandler({});
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::No)->click();
            }
        });
        QCOMPARE(ostrell::ShowMessage(nullptr, {MessageKind::Question, {}, {}}), MessageAnswer::No);
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
