// The About box in both languages, relabelled while open, and Qt's own button
// texts following the language through the switch's UI-language hook.
#include "i18n/about_dlg.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "i18n/qt_translation.h"
#include "version.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using ostrell::CAboutDlg;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;

// Qt Test runs the private slots in order against one shared language state, which LangSwitch
// changes for the whole process. The follower created in initTestCase stays in place through all
// tests, so a switch also reaches the texts Qt supplies itself. The dialog tests switch first,
// then build a CAboutDlg and look up its widgets by object name, while the message box test checks
// Qt's standard buttons the same way.
class AboutDlgTest : public QObject
{
    Q_OBJECT

private:
    // Installed before the first switch, as the start-up does.
    std::unique_ptr<ostrell::QtTranslationFollower> m_follower;

    static void CheckTexts(CAboutDlg& about, int language)
    {
        // A failed QCOMPARE returns from this helper only, so the calling test goes on to its next
        // statement.
        const bool english = language == kLanguageEnglish;
        QCOMPARE(about.windowTitle(),
                 english ? QStringLiteral("About Ostrell") : QStringLiteral("关于Ostrell"));
        // The lookup goes by object name, so renaming the label in the dialog breaks the tests
        // even if nothing visible changes.
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
                 english ? QStringLiteral("Ostrell, Version 2.0")
                         : QStringLiteral("Ostrell， Version 2.0"));
        QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("okButton"))->text(),
                 english ? QStringLiteral("OK") : QStringLiteral("确定"));
    }

private slots:
    void initTestCase() { m_follower = std::make_unique<ostrell::QtTranslationFollower>(); }
    // Released here, while the application object that QTEST_MAIN made still exists.
    void cleanupTestCase() { m_follower.reset(); }

    // Qt Test pairs this table with the slot of the same name without _data and runs that slot
    // once per row.
    void textsInTheLanguageOfOpening_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Simplified Chinese") << kLanguageSimplifiedChinese;
        QTest::newRow("English") << kLanguageEnglish;
    }
    void textsInTheLanguageOfOpening()
    {
        QFETCH(int, language);
        // The first row ends in English, so for the second row this switch finds English already
        // current and the dialog must take its texts from the existing state.
        ostrell::LangSwitch(language);
        CAboutDlg about;
        CheckTexts(about, language);
        const QString copyright =
            about.findChild<QLabel*>(QStringLiteral("copyrightLabel"))->text();
        QVERIFY(!copyright.isEmpty());
        QVERIFY(about.findChild<QPushButton*>(QStringLiteral("okButton"))->isDefault());

        // Relabelled while open; icon and copyright untouched.
        const int other =
            language == kLanguageEnglish ? kLanguageSimplifiedChinese : kLanguageEnglish;
        // The dialog is still alive and is not touched directly: the switch alone has to bring the
        // new texts into it.
        ostrell::LangSwitch(other);
        CheckTexts(about, other);
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("copyrightLabel"))->text(), copyright);
        QVERIFY(!about.findChild<QLabel*>(QStringLiteral("iconLabel"))->pixmap().isNull());
    }

    // The line's text is fixed in the language tables; it must still name the
    // version that --version and the package carry.
    void versionLineNamesTheBuiltVersion()
    {
        // Built from pointer and length, so the version needs no closing null character.
        const QString version =
            QString::fromUtf8(ostrell::kVersion.data(), qsizetype(ostrell::kVersion.size()));
        for (const int language : {kLanguageSimplifiedChinese, kLanguageEnglish}) {
            ostrell::LangSwitch(language);
            CAboutDlg about;
            // Only the end is compared, because the words and the comma before it differ between
            // the languages.
            QVERIFY(about.findChild<QLabel*>(QStringLiteral("versionLabel"))
                        ->text()
                        .endsWith(QStringLiteral("Version ") + version));
        }
    }

    void okClosesTheModalRun()
    {
        ostrell::LangSwitch(kLanguageEnglish);
        CAboutDlg about;
        // Queued before exec(), which blocks: the zero timer fires once the modal event loop runs
        // and clicks the button from inside it. With the dialog as context, the call is dropped if
        // the dialog is gone.
        QTimer::singleShot(0, &about, [&about] {
            about.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }

    void messageBoxButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Simplified Chinese")
            << kLanguageSimplifiedChinese << QStringLiteral("确定") << QStringLiteral("取消");
        QTest::newRow("English") << kLanguageEnglish << QStringLiteral("OK")
                                 << QStringLiteral("Cancel");
        // Going back after English shows that the Chinese button texts can be loaded again, not
        // just the first time.
        QTest::newRow("Simplified Chinese again")
            << kLanguageSimplifiedChinese << QStringLiteral("确定") << QStringLiteral("取消");
    }
    void messageBoxButtonsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        ostrell::LangSwitch(language);
        // Built after the switch, so its buttons take their texts from the translation in force at
        // that moment.
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    }
};

// Supplies main() with a QApplication, which the widgets need before they are built.
QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
