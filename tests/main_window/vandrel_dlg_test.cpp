// The main window on the offscreen platform with a stand-in search: labels in
// both languages, the status rules, columns and header, anchors, the search
// workflow with its row states, sorting, the web page, Modify and closing.
#include "device_fixtures.h"
#include "fake_search.h"
#include "fake_window.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "i18n/about_dlg.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/device_list_header.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "model_probe.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using ostrell::Column;
using ostrell::ColumnIndex;
using ostrell::CVandrelDlg;
using ostrell::DeviceInfo;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::MessageAnswer;
using ostrell::MessageKind;
using ostrell::MessageRequest;
using ostrell::SearchEnd;
using ostrell::SetMessageHandler;
using ostrell::test::Child;
using ostrell::test::FakeWorld;
using ostrell::test::MakeDevice;
using ostrell::testing::Cell;
using ostrell::testing::TextColour;

namespace {

// Text colours of the row states: black for a device that answered, red for one that is new since
// an earlier successful search, grey for one that hasn't answered the current or last search.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

// Gives the language a window must start in when the test wants to switch it to the given one.
int OtherLanguage(int language)
{
    return language == kLanguageEnglish ? kLanguageSimplifiedChinese : kLanguageEnglish;
}

DeviceInfo Device(int n)
{
    return MakeDevice("cam" + std::to_string(n), "198.18.1." + std::to_string(10 + n),
                      "00:11:22:33:44:" + std::to_string(10 + n));
}

// Where the divider right of `column` sits in the header's viewport.
QPoint DividerOf(const QHeaderView& header, int column)
{
    // The last pixel that still belongs to the section: a column starting at 0 and 50 wide gives x
    // = 49. It lies close enough to the edge for the header to take a press there as grabbing the
    // divider.
    return {header.sectionViewportPosition(column) + header.sectionSize(column) - 1,
            header.height() / 2};
}

// Presses on the divider right of `column`, moves `by` pixels in four steps
// and lets go.
void DragDivider(QHeaderView& header, int column, int by)
{
    // Both end points are worked out before the first event, because the divider itself moves
    // during the drag.
    const QPoint from = DividerOf(header, column);
    const QPoint to = from + QPoint(by, 0);
    QWidget* target = header.viewport();
    // The event names the left button as its cause and also as held down. sendEvent delivers it at
    // once, so the header has handled each step before the next one is built.
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    for (int step = 1; step <= 4; ++step) {
        // Dividing last makes the fourth step land exactly on the target: a drag by 40 passes
        // through 10, 20, 30 and 40. The steps in between matter for columns that refuse some
        // widths on the way.
        const QPoint at = from + (to - from) * step / 4;
        // A move has no button of its own, but the left one must be reported as held, or the
        // header wouldn't see a drag.
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    }
    // On a release the left button is the cause and is no longer among those held down.
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// The colours of the one-pixel ring `inset` pixels inside `rect` (negative:
// outside it).
QSet<QRgb> RingColours(const QImage& image, const QRect& rect, int inset)
{
    // A positive inset shrinks the rectangle on all four sides and a negative one grows it: for
    // pixels 10 to 19, inset 1 gives the ring 11 to 18 and inset -1 gives 9 to 20. The ring has to
    // lie within the image.
    const QRect ring = rect.adjusted(inset, inset, -inset, -inset);
    // A set drops repeats, so a size of 1 means that the whole ring has one colour; that the
    // corners are read twice makes no difference.
    QSet<QRgb> colours;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        colours << image.pixel(x, ring.top()) << image.pixel(x, ring.bottom());
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        colours << image.pixel(ring.left(), y) << image.pixel(ring.right(), y);
    }
    return colours;
}

} // namespace

// Each test runs against a fake world whose search returns the devices handed to it. Search() from
// the base runs one to its end; tests that must look at the window during a search call Hold,
// start it and later call Release. The fake also records what the window would have done outside:
// stored languages, opened pages, flushes and Modify dialogs. QObject has to stay the first base,
// as moc requires.
class VandrelDlgTest : public QObject, private ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, also after one that left early on a failed
    // check, so no window is carried over into the next test.
    void cleanup() { CloseWindow(); }

    // The values of each row have to follow the order in which the columns are added here, and the
    // test fetches them by these names.
    void labelsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("modify");
        QTest::addColumn<QString>("header0");
        QTest::addColumn<QString>("header6");
        QTest::addColumn<QString>("languageMenu");
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("interface1");
        QTest::addColumn<QString>("allInterfaces");
        QTest::newRow("Simplified Chinese")
            << kLanguageSimplifiedChinese << QStringLiteral("搜索") << QStringLiteral("修改")
            << QStringLiteral("序号") << QStringLiteral("IP地址") << QStringLiteral("语言选择")
            << QStringLiteral("关于 Vandrel(&A)...") << QStringLiteral("网口 1: 198.18.11.1")
            << QStringLiteral("所有网口");
        // The ampersand marks the shortcut letter and is part of the text that the button returns,
        // so it belongs to the expected value.
        QTest::newRow("English") << kLanguageEnglish << QStringLiteral("Search")
                                 << QStringLiteral("&Modify") << QStringLiteral("NO")
                                 << QStringLiteral("IP Address")
                                 << QStringLiteral("Language Selection")
                                 << QStringLiteral("About Vandrel(&A)...")
                                 << QStringLiteral("Interface 1: 198.18.11.1")
                                 << QStringLiteral("All interfaces");
    }

    // Opened in one language, then switched to it from the other one through
    // the menu: the same texts either way, and the check marks agree.
    void labelsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, search);
        QFETCH(QString, modify);
        QFETCH(QString, header0);
        QFETCH(QString, header6);
        QFETCH(QString, languageMenu);
        QFETCH(QString, about);
        QFETCH(QString, interface1);
        QFETCH(QString, allInterfaces);

        // The first pass opens the window in the language itself; the second opens it in the other
        // one and switches. Both then go through the same checks, so a text that is set at
        // construction but forgotten on a switch shows up in the second pass.
        for (const bool switched : {false, true}) {
            CVandrelDlg& window = OpenWindow(switched ? OtherLanguage(language) : language);
            auto* interfaces = Child<QComboBox>(window, "interfaceList");
            // Picked before the switch, to show that rebuilding the entries in another language
            // keeps the chosen one.
            interfaces->setCurrentIndex(2);
            if (switched) {
                Child<QAction>(window, language == kLanguageSimplifiedChinese ? "chineseAction"
                                                                              : "englishAction")
                    ->trigger();
                // Exactly one value is stored, and by the menu: merely opening the window in a
                // language writes nothing.
                QCOMPARE(m_world->storedLanguages, std::vector<int>{language});
            }
            QCOMPARE(window.windowTitle(), QStringLiteral("Ostrell"));
            QCOMPARE(Child<QPushButton>(window, "searchButton")->text(), search);
            QCOMPARE(Child<QPushButton>(window, "modifyButton")->text(), modify);
            const auto& model = window.model();
            QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), header0);
            QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), header6);
            QCOMPARE(Child<QMenu>(window, "languageMenu")->title(), languageMenu);
            QCOMPARE(Child<QAction>(window, "aboutAction")->text(), about);
            QCOMPARE(Child<QAction>(window, "chineseAction")->isChecked(),
                     language == kLanguageSimplifiedChinese);
            QCOMPARE(Child<QAction>(window, "englishAction")->isChecked(),
                     language == kLanguageEnglish);
            QCOMPARE(Child<QAction>(window, "chineseAction")->text(), QStringLiteral("简体中文"));
            QCOMPARE(interfaces->count(), 4);
            QCOMPARE(interfaces->itemText(1), interface1);
            QCOMPARE(interfaces->itemText(3), allInterfaces);
            // The entry for all interfaces carries the word "all" as its data where the others
            // carry an address, so the search can tell it apart in any language.
            QCOMPARE(interfaces->itemData(3).toByteArray(), QByteArray("all"));
            QCOMPARE(interfaces->currentIndex(), 2);
            QCOMPARE(interfaces->currentData().toByteArray(), QByteArray("198.18.2.1"));
            // Called by hand because the loop opens two windows, while Qt Test calls cleanup only
            // once, after the function. It follows that CloseWindow must also cope with no window
            // being open. The pointers and references of this pass are dead from here on.
            cleanup();
        }
    }

    void pickingTheCurrentLanguageRewritesWordAndChecks()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* english = Child<QAction>(window, "englishAction");
        english->trigger(); // unchecks it first, as a click on a checked entry does
        // Since the trigger has taken the check mark off, the handler must put it back even though
        // the language doesn't change.
        QVERIFY(english->isChecked());
        QVERIFY(!Child<QAction>(window, "chineseAction")->isChecked());
        // The choice is stored although it equals the current language.
        QCOMPARE(m_world->storedLanguages, std::vector<int>{kLanguageEnglish});
    }

    void aboutItemOpensTheAboutBox()
    {
        CVandrelDlg& window = OpenWindow(kLanguageSimplifiedChinese);
        QString title;
        // The trigger below blocks in the modal box, so the code that reads the title and closes
        // the box is queued first and runs inside the box's event loop.
        QTimer::singleShot(0, &window, [&title] {
            if (auto* about =
                    qobject_cast<ostrell::CAboutDlg*>(QApplication::activeModalWidget())) {
                title = about->windowTitle();
                about->accept();
            }
        });
        Child<QAction>(window, "aboutAction")->trigger();
        // If no About box came up, the title is still empty and this comparison fails.
        QCOMPARE(title, QStringLiteral("关于Ostrell"));
    }

    void statusLabelRulesOnASwitch()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* status = Child<QLabel>(window, "statusLabel");
        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(status->text(), QString()); // nothing started yet: stays empty

        // Holding the search keeps it from finishing, which gives the test time to see the text of
        // a running search in both languages.
        m_world->search->Hold();
        m_world->search->SetAnswer({Device(1)});
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        window.OnSearchClicked();
        QCOMPARE(status->text(), QStringLiteral("正在搜索设备..."));
        window.OnLanguageMenu(kLanguageEnglish);
        QCOMPARE(status->text(), QStringLiteral("Searching for device..."));
        m_world->search->Release();
        QVERIFY(done.wait(5000));
        // The wording doesn't change for a single device: the number is simply put in front of the
        // same text.
        QCOMPARE(status->text(), QStringLiteral("1 devices were found"));
        QCOMPARE(Cell(window, 0, 5), QStringLiteral("OFF"));

        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(status->text(), QStringLiteral("1 台设备被找到"));
        // Cells keep the language they were made in.
        QCOMPARE(Cell(window, 0, 5), QStringLiteral("OFF"));

        // An answer without devices has a text of its own instead of a count of 0, and that one
        // follows a language switch too.
        Search({});
        QCOMPARE(status->text(), QStringLiteral("未找到设备"));
        window.OnLanguageMenu(kLanguageEnglish);
        QCOMPARE(status->text(), QStringLiteral("Device not found"));
    }

    // A search that comes back with as many records as its bound may have
    // missed devices: the status text says so, and only then.
    void searchThatFillsItsBoundSaysSo()
    {
        // Built step by step instead of through OpenWindow, because the bound has to be in the
        // services before the window receives them.
        m_world = std::make_unique<FakeWorld>();
        auto services = m_world->Services();
        services.searchRecordBound = 2;
        ShowWindow(std::move(services), kLanguageEnglish);
        auto* status = Child<QLabel>(*m_window, "statusLabel");

        // Three devices answer and the bound is two, so two rows are listed and the status
        // mentions the limit.
        Search({Device(1), Device(2), Device(3)});
        QCOMPARE(m_window->model().rowCount(), 2);
        QCOMPARE(status->text(), QStringLiteral("2 devices were found (search limit reached; "
                                                "more may not be listed)"));
        m_window->OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(status->text(),
                 QStringLiteral("2 台设备被找到（已达搜索上限，可能还有设备未列出）"));
        m_window->OnLanguageMenu(kLanguageEnglish);

        // One record stays below the bound of two, so the note from the search before must be
        // gone.
        Search({Device(1)});
        QCOMPARE(status->text(), QStringLiteral("1 devices were found"));
    }

    void columnSettings()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* header = Child<ostrell::DeviceListHeader>(window, "deviceListHeader");
        // Columns the user can't resize, by index. The others can be dragged and also take part in
        // the automatic widths.
        const QList<int> fixed{0, 4, 5, 12, 13, 15};
        // Starting widths by column index. Column 2 starts at 90, below the floor of 108 that
        // applies to later resizing, so the starting widths aren't held to it.
        const QList<int> widths{50,  110, 90,  140, 110, 70, 108, 108,
                                108, 108, 108, 120, 80,  80, 150, 105};
        QCOMPARE(header->count(), 16);
        for (int column = 0; column < 16; ++column) {
            QCOMPARE(header->sectionResizeMode(column),
                     fixed.contains(column) ? QHeaderView::Fixed : QHeaderView::Interactive);
            QCOMPARE(header->sectionSize(column), widths[column]);
        }
        QCOMPARE(header->contextMenuPolicy(), Qt::PreventContextMenu);
        // The role returns horizontal and vertical flags together; the mask leaves the horizontal
        // part to compare.
        QCOMPARE(window.model()
                         .headerData(5, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);

        // Automatic widths: a tenth of the header, only when above 108 pixels.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The part of the window's width that isn't header. Adding it to a wanted header width
        // gives the window width to ask for.
        const int frame = window.width() - header->width();
        // A tenth of 1089 is 108 in whole pixels, which isn't above 108, so the columns keep their
        // widths: 110 and 90 for columns 1 and 2.
        window.resize(1089 + frame, window.height());
        QTRY_COMPARE(header->width(), 1089);
        QCOMPARE(header->sectionSize(1), 110);
        QCOMPARE(header->sectionSize(2), 90);
        window.resize(1090 + frame, window.height());
        // A tenth of 1090 is 109, so every resizable column becomes 109 wide: column 2 grows from
        // 90 and column 3 shrinks from 140. The fixed ones keep their starting widths.
        QTRY_COMPARE(header->width(), 1090);
        for (int column = 0; column < 16; ++column) {
            QCOMPARE(header->sectionSize(column), fixed.contains(column) ? widths[column] : 109);
        }
    }

    void draggingBelowTheFloorKeepsTheWidth()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* header = Child<ostrell::DeviceListHeader>(window, "deviceListHeader");
        auto drag = [header](int column, int by) { DragDivider(*header, column, by); };
        drag(3, 40); // resizable, 140 -> 180
        QCOMPARE(header->sectionSize(3), 180);
        // From 180 the four moves ask for 155, 130, 105 and 80, and the last two lie below the
        // floor. The checks demand a width that shrank but stayed at 108 or more, not an exact
        // value.
        drag(3, -100); // would end at 80: stops at the last width not below 108
        QVERIFY(header->sectionSize(3) >= 108);
        QVERIFY(header->sectionSize(3) < 180);
        // This column is already below the floor, so a narrower width is refused and it isn't
        // pushed up to 108 either.
        drag(2, -20); // 90 wide already: any narrower width is refused
        QCOMPARE(header->sectionSize(2), 90);
        // The divider of a fixed column can't be dragged, so it keeps its 110 pixels.
        drag(4, 30); // fixed
        QCOMPARE(header->sectionSize(4), 110);
    }

    void doubleClickOnADividerKeepsTheFloor_data()
    {
        // The rows cover each outcome: contents narrower than the floor, contents wider than it, a
        // column that starts below the floor, and a fixed column that must not react.
        const QString mac = QStringLiteral("00:11:22:33:44:55");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("expected"); // "floor", "contents" or "unchanged"
        QTest::newRow("IP Address, short") << 6 << mac << QStringLiteral("floor");
        QTest::newRow("MAC Address, none reported") << 11 << QString() << QStringLiteral("floor");
        QTest::newRow("MAC Address, full") << 11 << mac << QStringLiteral("contents");
        QTest::newRow("Device Model, 90 wide") << 2 << mac << QStringLiteral("floor");
        QTest::newRow("Firmware Version, fixed") << 4 << mac << QStringLiteral("unchanged");
    }

    // Qt fits a column to its contents on a divider double-click; a resizable
    // column still stops at 108 pixels, and a drag afterwards works as before.
    void doubleClickOnADividerKeepsTheFloor()
    {
        QFETCH(int, column);
        QFETCH(QString, mac);
        QFETCH(QString, expected);
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Search({MakeDevice("cam", "10.0.0.1", mac.toStdString())});
        auto* header = Child<ostrell::DeviceListHeader>(window, "deviceListHeader");
        auto* list = Child<QTableView>(window, "deviceList");
        // The width to return to after measuring. The double-click must start from the column's
        // usual width, or a click without any effect would look like a successful fit.
        const int before = header->sectionSize(column);
        // Qt's own fit, asked for outside the user's double-click.
        list->resizeColumnToContents(column);
        // The width the contents alone would need, with the font in use. It isn't held to the
        // floor, which is why it can serve as the reference for the double-click.
        const int contents = header->sectionSize(column);
        // Undoes the measurement before the double-click is tried.
        header->resizeSection(column, before);

        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, DividerOf(*header, column));
        // Ends the double-click with the button up, so that the drags below begin with a press of
        // their own.
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, DividerOf(*header, column));
        const int fitted = header->sectionSize(column);
        if (expected == QLatin1String("floor")) {
            // Makes sure the case means something: had the contents been 108 or wider, a result of
            // 108 wouldn't show that the floor was applied.
            QVERIFY2(contents < 108, qPrintable(QString::number(contents)));
            QCOMPARE(fitted, 108);
        } else if (expected == QLatin1String("contents")) {
            // Here the contents are wider than the floor, so the fit must follow them and not stop
            // at 108.
            QVERIFY(contents > 108);
            QCOMPARE(fitted, contents);
        } else {
            QCOMPARE(fitted, before);
        }

        // Starting from a fitted width of 108, this gives 138, and the drag back by 20 gives 118.
        // Both stay above the floor, so neither drag is cut short; the fixed column stays as it
        // was.
        DragDivider(*header, column, 30);
        QCOMPARE(header->sectionSize(column),
                 expected == QLatin1String("unchanged") ? before : fitted + 30);
        DragDivider(*header, column, -20);
        QCOMPARE(header->sectionSize(column),
                 expected == QLatin1String("unchanged") ? before : fitted + 10);
    }

    void resizingKeepsTheAnchors()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window opens at its smallest size, so the anchors only ever have to deal with
        // growth.
        QCOMPARE(window.minimumSize(), window.size());
        QVERIFY(!window.isSizeGripEnabled());
        // These keep their size and distance to the right edge, so extra width shifts them and
        // extra height leaves them alone.
        const QList<QWidget*> movers{
            Child<QLabel>(window, "statusLabel"), Child<QComboBox>(window, "interfaceList"),
            Child<QPushButton>(window, "searchButton"), Child<QPushButton>(window, "modifyButton")};
        auto* bar = Child<QProgressBar>(window, "progressBar");
        auto* list = Child<QTableView>(window, "deviceList");
        QList<QRect> before;
        for (QWidget* widget : movers) {
            before.append(widget->geometry());
        }
        const QRect barBefore = bar->geometry();
        const QRect listBefore = list->geometry();

        window.resize(window.width() + 200, window.height() + 100);
        // The geometry may follow the resize only after some events have been handled, so the
        // check is repeated until the list has grown.
        QTRY_COMPARE(list->geometry().height(), listBefore.height() + 100);
        for (int i = 0; i < movers.size(); ++i) {
            // Shifted right by the full 200 pixels of added width, with nothing added to the y
            // position or the size.
            QCOMPARE(movers[i]->geometry(), before[i].translated(200, 0));
        }
        // The bar stretches with the width and keeps its height; the list takes up the added
        // height as well.
        QCOMPARE(bar->geometry(), barBefore.adjusted(0, 0, 200, 0));
        QCOMPARE(list->geometry(), listBefore.adjusted(0, 0, 200, 100));

        // A request far below the minimum is clamped to it, so the controls can't be pushed over
        // one another.
        window.resize(10, 10);
        QTRY_COMPARE(window.size(), window.minimumSize());
    }

    void coloursOfWindowBarAndHeader()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        auto* bar = Child<QProgressBar>(window, "progressBar");
        // A point just below the bar's lower left corner, outside the bar, where the window's own
        // background shows.
        const QPoint beside = bar->geometry().bottomLeft() + QPoint(0, 4);
        QCOMPARE(shot.pixelColor(beside), QColor(79, 75, 76));

        // At half its range the bar is filled to the middle: the pixel at a quarter of the width
        // must have the fill colour and the one at three quarters the empty one.
        bar->setValue(50);
        const QImage barShot = bar->grab().toImage();
        QCOMPARE(barShot.pixelColor(bar->width() / 4, bar->height() / 2), QColor(0, 0, 255));
        QCOMPARE(barShot.pixelColor(bar->width() * 3 / 4, bar->height() / 2), QColor(Qt::white));

        QCOMPARE(Child<QLabel>(window, "statusLabel")->palette().color(QPalette::WindowText),
                 QColor(Qt::white));

        auto* header = Child<ostrell::DeviceListHeader>(window, "deviceListHeader");
        const auto& theme = header->theme();
        QCOMPARE(theme.face, QColor(188, 233, 237));
        QCOMPARE(theme.shadow, QColor(135, 216, 222));
        QCOMPARE(theme.darkShadow, QColor(109, 208, 216));
        QCOMPARE(theme.highlight, QColor(200, 237, 240));
        QCOMPARE(header->height(), header->fontMetrics().height() + 6);
        // A spot near the lower edge inside the first column, low enough to miss the header text,
        // so that the plain face colour is read.
        QCOMPARE(header->grab().toImage().pixelColor(25, header->height() - 3),
                 QColor(188, 233, 237));

        window.OnColumnClick(0);
        QCOMPARE(header->sortTriangleColumn(), 0);
        const QImage sorted = header->grab().toImage();
        bool triangle = false;
        // Column 0 is 50 pixels wide, so the search for the triangle's colour stays inside the
        // sorted column. Both loops end at the first hit.
        for (int x = 0; x < 50 && !triangle; ++x) {
            for (int y = 0; y < sorted.height() && !triangle; ++y) {
                triangle = sorted.pixelColor(x, y) == QColor(172, 168, 153);
            }
        }
        QVERIFY(triangle);
    }

    // Two buttons times four states gives eight rows, named after both, such as "searchButton
    // pressed".
    void flatButtonsInEveryState_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        for (const char* button : {"searchButton", "modifyButton"}) {
            for (const char* state : {"enabled", "disabled", "pressed", "focused"}) {
                QTest::addRow("%s %s", button, state)
                    << QString::fromLatin1(button) << QString::fromLatin1(state);
            }
        }
    }

    // A plain one-pixel frame around an even face, no bevel, the window's
    // background right up to the frame, the text standing out from the face
    // and a dotted rectangle while the button has the focus.
    void flatButtonsInEveryState()
    {
        QFETCH(QString, button);
        QFETCH(QString, state);
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        // The window must be active and not merely visible, because the focused case depends on
        // keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* target = Child<QPushButton>(window, button.toLatin1().constData());
        auto* list = Child<QTableView>(window, "deviceList");
        // Moves the focus off the buttons, which start with it. Otherwise the idle picture and the
        // other states would show the focus rectangle too.
        list->setFocus();
        const QRect idle = target->geometry();
        // Taken before the state is applied, as the reference for how the face changes when
        // pressed.
        const QImage idleShot = window.grab().toImage();
        if (state == QLatin1String("disabled")) {
            target->setEnabled(false);
        } else if (state == QLatin1String("pressed")) {
            target->setDown(true);
        } else if (state == QLatin1String("focused")) {
            QTest::keyClick(list, Qt::Key_Backtab); // the template's tab order goes back to it
            // Going backwards from the list, the first step reaches the Modify button and one more
            // reaches Search. The second key goes to whichever widget has the focus by then.
            if (button == QLatin1String("searchButton")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            }
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        const QImage shot = window.grab().toImage();
        const QRect rect = target->geometry();
        // No state may move or resize the button, so the rings below are taken from the same place
        // in each case.
        QCOMPARE(rect, idle);

        // The ring just outside the button must be pure window background: no shadow, border or
        // focus mark may spill over the edge.
        const QSet<QRgb> around = RingColours(shot, rect, -1);
        QCOMPARE(around, QSet<QRgb>{QColor(79, 75, 76).rgb()});
        // The outermost ring of the button is the frame, and a single colour means that it is the
        // same on all four sides.
        const QSet<QRgb> frame = RingColours(shot, rect, 0);
        QCOMPARE(frame.size(), 1);
        const QSet<QRgb> inside = RingColours(shot, rect, 1);
        QCOMPARE(inside.size(), 1); // a bevel would be light on two sides, dark on two
        // The second ring inside must match the first, so the face begins right behind the
        // one-pixel frame.
        QCOMPARE(RingColours(shot, rect, 2), inside);
        const QColor face = QColor::fromRgb(*inside.begin());
        // The frame has to differ both from the face and from the window's background, or it
        // couldn't be seen.
        QVERIFY(frame != inside);
        QVERIFY(!frame.contains(QColor(79, 75, 76).rgb()));
        if (state == QLatin1String("pressed")) {
            // One pixel in from the corner lies just behind the frame, so it shows the face of the
            // button at rest. The pressed face must be darker than that.
            const QColor idleFace = idleShot.pixelColor(idle.topLeft() + QPoint(1, 1));
            QVERIFY(face.lightness() < idleFace.lightness());
        }

        // The text: its darkest pixel stands well apart from the face.
        int darkest = 255;
        // Inset by 4 to leave out the frame and the focus rectangle, which runs 3 pixels inside
        // the edge. Dark pixels found here can then only come from the face or the text.
        const QRect text = rect.adjusted(4, 4, -4, -4);
        for (int x = text.left(); x <= text.right(); ++x) {
            for (int y = text.top(); y <= text.bottom(); ++y) {
                darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
            }
        }
        // The disabled state goes through this check as well, so greyed text must also stay at
        // least 90 lightness steps darker than the face.
        QVERIFY2(face.lightness() - darkest >= 90,
                 qPrintable(QStringLiteral("face %1, text %2").arg(face.lightness()).arg(darkest)));

        // The focus rectangle's sides, clear of the centred text.
        QSet<QRgb> focusSides;
        // Reads the two vertical lines where the dotted rectangle's sides run. Dots alternate with
        // the face, giving more than one colour; without the focus the lines are plain face.
        for (int y = rect.top() + 3; y <= rect.bottom() - 3; ++y) {
            focusSides << shot.pixel(rect.left() + 3, y) << shot.pixel(rect.right() - 3, y);
        }
        QCOMPARE(focusSides.size() > 1, state == QLatin1String("focused"));
    }

    // Three searches: three answer; two of them and a new one; nobody.
    void searchWorkflowAndRowStates()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* searchButton = Child<QPushButton>(window, "searchButton");
        auto* bar = Child<QProgressBar>(window, "progressBar");
        auto* status = Child<QLabel>(window, "statusLabel");
        auto* interfaces = Child<QComboBox>(window, "interfaceList");
        // Entry 1 is picked so that the address the search receives can be told from that of the
        // default entry.
        interfaces->setCurrentIndex(1);

        m_world->search->Hold();
        m_world->search->SetAnswer({Device(1), Device(2), Device(3)});
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        searchButton->click();
        QVERIFY(!searchButton->isEnabled());
        QVERIFY(window.searchRunning());
        // The neighbour cache is flushed once per search, and this has already happened while the
        // search is still held.
        QCOMPARE(m_world->flushes, 1);
        // The window stays responsive and the bar moves while the search waits.
        QTRY_VERIFY(bar->value() >= 9);
        m_world->search->Release();
        QVERIFY(done.wait(5000));
        // The address handed over is the data of the chosen entry, not its visible text.
        QCOMPARE(m_world->search->lastAddress(), std::optional<std::string>("198.18.11.1"));
        QVERIFY(searchButton->isEnabled());
        // The end of a search sets the bar to full, wherever the ticks had left it.
        QCOMPARE(bar->value(), 100);
        QCOMPARE(status->text(), QStringLiteral("3 devices were found"));
        QCOMPARE(window.model().rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(Cell(window, row, 0), QString::number(row + 1));
            QCOMPARE(Cell(window, row, 1), QStringLiteral("cam%1").arg(row + 1));
            QCOMPARE(TextColour(window, row), kBlack);
            QCOMPARE(window.model()
                         .data(window.model().index(row, 3), Qt::BackgroundRole)
                         .value<QColor>(),
                     QColor(Qt::white));
        }
        QCOMPARE(window.successfulSearches(), 1u);

        // Device 2 is missing and Device 4 is new. Rows keep their places: the missing one turns
        // grey where it stands and the new one is added at the end in red.
        Search({Device(1), Device(4), Device(3)});
        QCOMPARE(window.model().rowCount(), 4);
        QCOMPARE(TextColour(window, 0), kBlack);
        QCOMPARE(TextColour(window, 1), kGrey);
        QCOMPARE(TextColour(window, 2), kBlack);
        QCOMPARE(TextColour(window, 3), kRed);
        QCOMPARE(Cell(window, 3, 0), QStringLiteral("4"));
        QCOMPARE(Cell(window, 3, 1), QStringLiteral("cam4"));

        // Held again, to look at the list as the start of a search leaves it, before any answer
        // has come in.
        m_world->search->Hold();
        m_world->search->SetAnswer({});
        searchButton->click();
        // The grey row went, the rest turned grey and were renumbered.
        QCOMPARE(window.model().rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(TextColour(window, row), kGrey);
            QCOMPARE(Cell(window, row, 0), QString::number(row + 1));
        }
        // With cam2 gone, cam3 has moved up from the third row to the second.
        QCOMPARE(Cell(window, 1, 1), QStringLiteral("cam3"));
        m_world->search->Release();
        QVERIFY(done.wait(5000));
        QCOMPARE(status->text(), QStringLiteral("Device not found"));
        QCOMPARE(window.foundCount(), 0u);
        // The search that found nobody isn't counted, so the number stays at two.
        QCOMPARE(window.successfulSearches(), 2u);
        // The rows stay listed in grey after an empty result; it is the start of the next search
        // that removes grey rows.
        QCOMPARE(TextColour(window, 0), kGrey);
    }

    void firstSearchWithoutDevicesKeepsNextRowsBlack()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        Search({});
        // An empty search doesn't count as successful, so the devices found next are treated like
        // those of a first search and come up black instead of red.
        QCOMPARE(window.successfulSearches(), 0u);
        QCOMPARE(window.model().rowCount(), 0);
        Search({Device(1), Device(2)});
        QCOMPARE(TextColour(window, 0), kBlack);
        QCOMPARE(TextColour(window, 1), kBlack);
    }

    // A search that never started is no "no device": a warning says why, in
    // the current language, and the rows keep their states and colours.
    void searchThatNeverStartedWarnsAndKeepsTheList_data()
    {
        // The ending is passed as an int and cast back in the test, so the enum needn't be known
        // to Qt's meta-type system.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("port taken, English")
            << kLanguageEnglish << static_cast<int>(SearchEnd::PortInUse)
            << QStringLiteral(
                   "The search could not start: port 16258 is in use by another program");
        QTest::newRow("port taken, Chinese")
            << kLanguageSimplifiedChinese << static_cast<int>(SearchEnd::PortInUse)
            << QStringLiteral("\u641C\u7D22\u672A\u80FD\u5F00\u59CB\uFF1A\u7AEF\u53E3 16258 "
                              "\u6B63\u88AB\u5176\u4ED6\u7A0B\u5E8F\u5360\u7528");
        // This text ends with the reason handed in with the failure, while the one for a port in
        // use has no place for it.
        QTest::newRow("request refused, English")
            << kLanguageEnglish << static_cast<int>(SearchEnd::RequestRefused)
            << QStringLiteral("The search could not start: the search request could not be sent: "
                              "Operation not permitted");
    }
    void searchThatNeverStartedWarnsAndKeepsTheList()
    {
        QFETCH(int, language);
        QFETCH(int, status);
        QFETCH(QString, text);
        CVandrelDlg& window = OpenWindow(language);
        Search({Device(1), Device(2)});
        Search({Device(2)}); // row 1 grey, row 2 black
        // Kept to show that the failed start puts back the text of the last real result instead of
        // leaving the one for a running search.
        const QString statusBefore = Child<QLabel>(window, "statusLabel")->text();
        std::vector<MessageRequest> shown;
        // Stands in for the message box, which would otherwise block until somebody clicked it. It
        // records the request and answers at once.
        SetMessageHandler([&shown](QWidget*, const MessageRequest& request) {
            shown.push_back(request);
            return MessageAnswer::Ok;
        });
        m_world->search->SetFailure({static_cast<SearchEnd>(status), "Operation not permitted"});
        QSignalSpy done(m_window.get(), &CVandrelDlg::searchFinished);
        Child<QPushButton>(window, "searchButton")->click();
        QVERIFY(done.wait(5000));
        SetMessageHandler({});

        QCOMPARE(shown.size(), std::size_t{1});
        QVERIFY(shown[0].kind == MessageKind::Warning);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(window.model().rowCount(), 2);
        // Both rows are as the last real search left them. Had the failure been treated as an
        // empty result, the black row would be grey now.
        QCOMPARE(TextColour(window, 0), kGrey);
        QCOMPARE(TextColour(window, 1), kBlack);
        QCOMPARE(Child<QLabel>(window, "statusLabel")->text(), statusBefore);
        // A failed start must also free the button again, or the user couldn't retry.
        QVERIFY(Child<QPushButton>(window, "searchButton")->isEnabled());
        QVERIFY(!window.searchRunning());
    }

    void progressStepsWrapPastTheMaximum()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* bar = Child<QProgressBar>(window, "progressBar");
        bar->setValue(0);
        // Thirty ticks of 3 give 90.
        for (int tick = 0; tick < 30; ++tick) {
            window.OnProgressTick();
        }
        QCOMPARE(bar->value(), 90);
        for (int tick = 0; tick < 4; ++tick) {
            window.OnProgressTick();
        }
        // From 90 the ticks give 93, 96 and 99; the fourth would be 102, which passes the maximum
        // of 100 and comes out as 2.
        QCOMPARE(bar->value(), 2);
    }

    void selectedRowUsesSelectionColours()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Search({Device(1), Device(2)});
        auto* list = Child<QTableView>(window, "deviceList");
        list->selectRow(1);
        const QImage shot = list->viewport()->grab().toImage();
        const QRect selected = list->visualRect(list->model()->index(1, 3));
        const QRect plain = list->visualRect(list->model()->index(0, 3));
        // Three pixels from the right edge of the cell, clear of the text and the grid line, so
        // that the background is what is read.
        const QPoint inside(selected.right() - 3, selected.center().y());
        QCOMPARE(shot.pixelColor(inside),
                 list->palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(shot.pixelColor(QPoint(plain.right() - 3, plain.center().y())), QColor(Qt::white));
    }

    void sortingByHeaderClicks()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        DeviceInfo a = MakeDevice("bravo", "10.0.0.10", "00:00:00:00:00:01");
        DeviceInfo b = MakeDevice("alpha", "10.0.0.2", "00:00:00:00:00:02");
        DeviceInfo c = MakeDevice("Charlie", "10.0.0.9", "00:00:00:00:00:03");
        Search({a, b, c});
        auto* header = Child<ostrell::DeviceListHeader>(window, "deviceListHeader");

        auto* list = Child<QTableView>(window, "deviceList");
        list->selectRow(2); // Charlie
        // The first click on a column in a new window sorts it ascending.
        window.OnColumnClick(6);
        QCOMPARE(Cell(window, 0, 6), QStringLiteral("10.0.0.2"));
        // The selection moves with its row.
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(Cell(window, selected[0].row(), 1), QStringLiteral("Charlie"));
        QCOMPARE(Cell(window, 2, 6), QStringLiteral("10.0.0.10"));
        QVERIFY(header->sortTriangleAscending());
        window.OnColumnClick(6);
        QCOMPARE(Cell(window, 0, 6), QStringLiteral("10.0.0.10"));
        QCOMPARE(Cell(window, 2, 6), QStringLiteral("10.0.0.2"));
        QVERIFY(!header->sortTriangleAscending());

        // Another column keeps the last direction.
        window.OnColumnClick(1);
        QCOMPARE(header->sortTriangleColumn(), 1);
        // Descending without regard to case gives Charlie, bravo, alpha. By character code the
        // capital C would sort before the small letters, and descending would then begin with
        // bravo.
        QCOMPARE(Cell(window, 0, 1), QStringLiteral("Charlie"));
        QCOMPARE(Cell(window, 2, 1), QStringLiteral("alpha"));

        // The header itself: a click sorts ascending again on column 0.
        window.OnColumnClick(0);
        window.OnColumnClick(0);
        QCOMPARE(Cell(window, 0, 0), QStringLiteral("1"));
        QCOMPARE(Cell(window, 2, 0), QStringLiteral("3"));

        // A New row keeps its red colour wherever it lands.
        Search({a, b, c, MakeDevice("delta", "10.0.0.1", "00:00:00:00:00:04")});
        // A real mouse click, 5 pixels into column 1 and so clear of the divider, to show that the
        // header is wired to the same sorting as the direct calls.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(header->sortTriangleColumn(), 1);
        for (int row = 0; row < 4; ++row) {
            // The new row is found by its name, because the colour has to follow the device and
            // not the position.
            QCOMPARE(TextColour(window, row),
                     Cell(window, row, 1) == QStringLiteral("delta") ? kRed : kBlack);
        }
    }

    void openingDevicePages()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DeviceInfo standard = Device(1);
        DeviceInfo other = Device(2);
        // A port other than the usual one has to appear in the URL, while the first device's URL
        // carries none.
        other.SetWebPort(8080);
        DeviceInfo hostile = Device(3);
        // The reported address goes into a URL, so text that isn't a plain IP address must open
        // nothing: the slash and question mark would otherwise become a path and a query.
        hostile.SetIpAddress("1.2.3.4/x?y");
        Search({standard, other, hostile});
        window.OpenDevicePage(0);
        window.OpenDevicePage(1);
        window.OpenDevicePage(2);
        // Rows before the first and after the last are ignored; the table has three.
        window.OpenDevicePage(-1);
        window.OpenDevicePage(7);
        QCOMPARE(m_world->openedUrls.size(), std::size_t{2});
        QCOMPARE(m_world->openedUrls[0], QUrl(QStringLiteral("http://198.18.1.11")));
        QCOMPARE(m_world->openedUrls[1], QUrl(QStringLiteral("http://198.18.1.12:8080")));

        // A grey row opens nothing; a red one does.
        Search({Device(4)});
        window.OpenDevicePage(0);
        QCOMPARE(m_world->openedUrls.size(), std::size_t{2});
        window.OpenDevicePage(3);
        QCOMPARE(m_world->openedUrls.back(), QUrl(QStringLiteral("http://198.18.1.14")));

        // A double-click on a row reaches the same handler.
        auto* list = Child<QTableView>(window, "deviceList");
        const QRect cell = list->visualRect(list->model()->index(3, 2));
        // A single click comes first, as with a real mouse, and must not open anything itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Two pages from the first search, one from the direct call on the red row and one from
        // the double-click.
        QCOMPARE(m_world->openedUrls.size(), std::size_t{4});
    }

    // The page of an address that names this computer, many hosts or a
    // network off the interface's subnet opens only after a Yes to a
    // question naming it.
    void oddAddressesAskBeforeTheirPageOpens_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question"); // empty: none asked
        // Puts the shorter arguments of one case into the column order above; the language
        // defaults to English, so only the Chinese case names it.
        const auto row = [](const char* name, const char* ip, bool yes, const char* question,
                            int language = kLanguageEnglish) {
            QTest::newRow(name) << language << QString::fromLatin1(ip) << yes
                                << QString::fromUtf8(question);
        };
        // The No stored here has no effect: nothing is asked, so the page opens regardless.
        row("on its subnet", "198.18.1.20", false, "");
        row("loopback, no", "127.0.0.1", false,
            "The device reports the loopback address 127.0.0.1: the page would open on this "
            "computer, not on the device. Open it anyway?");
        row("loopback, yes", "127.0.0.1", true,
            "The device reports the loopback address 127.0.0.1: the page would open on this "
            "computer, not on the device. Open it anyway?");
        row("unspecified", "0.0.0.0", false,
            "The device reports the address 0.0.0.0, which stands for this computer, not for the "
            "device. Open its web page anyway?");
        row("limited broadcast", "255.255.255.255", false,
            "The device reports the broadcast address 255.255.255.255, which names every host of "
            "a network, not one device. Open its web page anyway?");
        row("the subnet's broadcast", "198.18.1.255", true,
            "The device reports the broadcast address 198.18.1.255, which names every host of a "
            "network, not one device. Open its web page anyway?");
        row("multicast", "239.255.255.250", false,
            "The device reports the multicast address 239.255.255.250, which names a group of "
            "hosts, not one device. Open its web page anyway?");
        row("off the subnet", "10.1.2.3", true,
            "The address 10.1.2.3 is not on the subnet of the interface the device answered on: "
            "the page is usually unreachable, and the request may go out to another network. "
            "Open it anyway?");
        row("loopback in Chinese", "127.0.0.1", false,
            "设备报告的是回环地址 127.0.0.1：网页将在本机上打开，而不是在设备上。仍要打开吗？",
            kLanguageSimplifiedChinese);
    }

    void oddAddressesAskBeforeTheirPageOpens()
    {
        QFETCH(int, language);
        QFETCH(QString, ip);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        CVandrelDlg& window = OpenWindow(language);
        m_world->search->SetArrivals({{0xC6120101u, 24}}); // 198.18.1.1/24
        DeviceInfo device = Device(1);
        device.SetIpAddress(ip.toStdString());
        Search({device});
        std::vector<MessageRequest> shown;
        // Gives the row's answer in place of the user and keeps the request for the checks below.
        SetMessageHandler([&shown, yes](QWidget*, const MessageRequest& request) {
            shown.push_back(request);
            return yes ? MessageAnswer::Yes : MessageAnswer::No;
        });
        window.OpenDevicePage(0);
        SetMessageHandler({});

        if (question.isEmpty()) {
            QVERIFY(shown.empty());
        } else {
            QCOMPARE(shown.size(), std::size_t{1});
            QVERIFY(shown[0].kind == MessageKind::Question);
            QCOMPARE(shown[0].caption, language == kLanguageEnglish ? QStringLiteral("Makesure")
                                                                    : QString::fromUtf8("确认"));
            QCOMPARE(shown[0].text, question);
        }
        // The page opens when no question was needed or when it was answered with Yes; after a No
        // the list of opened pages must stay empty.
        const bool opens = question.isEmpty() || yes;
        QCOMPARE(m_world->openedUrls, opens
                                          ? std::vector<QUrl>{QUrl(QStringLiteral("http://") + ip)}
                                          : std::vector<QUrl>{});
    }

    void modifyTakesSelectedRowsButStaleOnes()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* list = Child<QTableView>(window, "deviceList");
        Search({Device(1), Device(2), Device(3)});
        // Device 2 is at index 1 and stays there in grey, between two black rows.
        Search({Device(1), Device(3)}); // Device 2 turns grey

        window.OnModifyClicked(); // nothing selected
        QVERIFY(m_world->modifyDialogRuns.empty());
        list->selectRow(1);
        window.OnModifyClicked(); // only the grey row
        QVERIFY(m_world->modifyDialogRuns.empty());

        // Adds the third row and then the first to the grey one that is still selected, so all
        // three rows are selected, in an order that differs from the list's.
        list->selectionModel()->select(window.model().index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->selectionModel()->select(window.model().index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.OnModifyClicked();
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{1});
        const auto& handed = m_world->modifyDialogRuns[0];
        QCOMPARE(handed.size(), std::size_t{2});
        // The devices arrive in the order of the list, not in that of the selection, and the grey
        // one has been left out.
        QCOMPARE(handed[0], Device(1));
        QCOMPARE(handed[1], Device(3));
        // The dialog hears what every listed device holds, the grey one too.
        QCOMPARE(m_world->listedAddresses.size(), std::size_t{3});
        QCOMPARE(m_world->listedAddresses[1],
                 (ostrell::HeldAddress{"198.18.1.12", "00:11:22:33:44:12"}));
        // Still the two searches from the start: a dialog that closed without sending anything
        // doesn't trigger another.
        QCOMPARE(m_world->search->searches(), 2);

        // A dialog that sent a command starts a search at once.
        m_world->modifySends = {ostrell::RebootChange(Device(1).MacAddress())};
        // Has to come before the click, because the search begins as soon as the dialog has
        // closed.
        m_world->search->Hold();
        list->selectRow(0);
        Child<QPushButton>(window, "modifyButton")->click();
        QVERIFY(window.searchRunning());
        QVERIFY(!Child<QPushButton>(window, "searchButton")->isEnabled());
        QCOMPARE(TextColour(window, 0), kGrey);

        // Every row is grey while a search runs, so Modify has nothing to hand over.
        list->selectRow(0);
        window.OnModifyClicked();
        // The second run is the one from the click above; the call just made has added none.
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{2});

        // A search asked for while one runs waits for it and then runs.
        QTRY_COMPARE(m_world->search->searches(), 3);
        window.OnSearchClicked();
        // Created only now, so it counts the end of the running search and that of the waiting
        // one: two signals.
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        m_world->search->Release();
        QTRY_COMPARE(done.count(), 2);
        QCOMPARE(m_world->search->searches(), 4);
        QVERIFY(!window.searchRunning());
    }

    // "All interfaces" searches every interface; the rows take where each
    // device answered, and the IP cell shows the marks of a device on another
    // subnet and of two devices on one address: an icon, and a text that is
    // both the tooltip and what a screen reader hears, in the language of the
    // moment. Colours keep telling the row's state.
    void searchOnEveryInterfaceMarksTheIpCell()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* interfaces = Child<QComboBox>(window, "interfaceList");
        interfaces->setCurrentIndex(interfaces->count() - 1);
        const ostrell::ReplyArrival onA{0xC6120101u, 24}; // 198.18.1.1/24
        const ostrell::ReplyArrival onB{0xC6120201u, 24}; // 198.18.2.1/24
        // The arrivals belong to the devices of the next search by position, so the second device
        // answered on segment B and the rest on segment A.
        m_world->search->SetArrivals({onA, onB, onA, onA});
        Search({Device(1), MakeDevice("far", "192.168.80.218", "00:11:22:33:44:99"), Device(3),
                MakeDevice("twin", "198.18.1.13", "00:11:22:33:44:98")});
        QCOMPARE(m_world->search->lastAddress(), std::optional<std::string>("all"));
        const auto& model = window.model();
        QCOMPARE(model.list().entry(1).arrival, onB);
        const auto ipCell = [&](int row) {
            return model.index(row, ColumnIndex(Column::IpAddress));
        };
        QVERIFY(model.data(ipCell(0), Qt::DecorationRole).isNull());
        QVERIFY(!model.data(ipCell(1), Qt::DecorationRole).value<QIcon>().isNull());
        // The mark doesn't touch the text colour, which stays that of an answering device.
        QCOMPARE(TextColour(window, 1), kBlack);

        auto* view = Child<QTableView>(window, "deviceList");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        // Reads the description as a screen reader would, through the accessibility tree of the
        // view rather than from the model. A missing cell gives an empty text, which can't pass
        // for one of the marks.
        const auto heard = [&](int row) {
            QAccessibleInterface* cell =
                table->tableInterface()->cellAt(row, ColumnIndex(Column::IpAddress));
            return cell != nullptr ? cell->text(QAccessible::Description) : QString();
        };
        const QString far = model.data(ipCell(1), Qt::ToolTipRole).toString();
        QCOMPARE(far, QStringLiteral("Not on the subnet of 198.18.2.1/24, the address it answered "
                                     "on: its web page is usually unreachable from here. Give it "
                                     "an address on this subnet."));
        QCOMPARE(heard(1), far);
        QCOMPARE(model.data(ipCell(2), Qt::ToolTipRole).toString(),
                 QStringLiteral("IP address conflict: 00:11:22:33:44:98 answered with the same IP "
                                "address."));
        // The conflict shows on both rows, and each names the MAC address of the other.
        QCOMPARE(heard(3), QStringLiteral("IP address conflict: 00:11:22:33:44:13 answered with "
                                          "the same IP address."));
        QCOMPARE(heard(0), QString());

        // No search runs after the switch, so the texts of the marks must be made when they are
        // asked for and not stored with the rows.
        Child<QAction>(window, "chineseAction")->trigger();
        QCOMPARE(heard(2), QStringLiteral("IP地址冲突：00:11:22:33:44:98 也以此IP地址应答。"));
        QCOMPARE(model.data(ipCell(1), Qt::ToolTipRole).toString(),
                 QStringLiteral("不在其应答地址 198.18.2.1/24 "
                                "的子网内：通常无法从本机打开其网页。请给它设置该子网内的地址。"));
        QCOMPARE(heard(1), model.data(ipCell(1), Qt::ToolTipRole).toString());
    }

    // A MAC the search heard in two ways: its row keeps the first answer and
    // carries a mark of its own (a stronger icon, the text as tooltip and as
    // what a screen reader hears, in the language of the moment), and Modify
    // refuses it with a warning naming it, until a search hears it one way.
    void macConflictMarksTheRowAndRefusesModify()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* list = Child<QTableView>(window, "deviceList");
        // Has to be set before the search, which returns the conflicting addresses along with the
        // devices.
        m_world->search->SetMacConflicts({Device(2).MacAddress()});
        Search({Device(1), Device(2), Device(3)});
        const auto& model = window.model();
        const auto ipCell = [&](int row) {
            return model.index(row, ColumnIndex(Column::IpAddress));
        };
        QVERIFY(model.data(ipCell(0), Qt::DecorationRole).isNull());
        const QIcon critical = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        // Icons can't be compared directly, so both are drawn at 16 pixels and the images are
        // compared.
        QCOMPARE(model.data(ipCell(1), Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(),
                 critical.pixmap(16).toImage());
        const QString english = QStringLiteral(
            "MAC address conflict: the last search got two different answers for this MAC "
            "address (another device may be posing as it). No command goes to it until a search "
            "gets one consistent answer.");
        QCOMPARE(model.data(ipCell(1), Qt::ToolTipRole).toString(), english);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* cell =
            table->tableInterface()->cellAt(1, ColumnIndex(Column::IpAddress));
        QCOMPARE(cell->text(QAccessible::Description), english);
        Child<QAction>(window, "chineseAction")->trigger();
        // The cell fetched before the switch is asked again, and it has to answer in the new
        // language.
        QCOMPARE(cell->text(QAccessible::Description),
                 QStringLiteral("MAC地址冲突：上次搜索收到了此MAC地址的两种不同应答（另一台设备可能"
                                "在冒充它）。在搜索只收到一种应答之前，不会向它发送任何命令。"));
        Child<QAction>(window, "englishAction")->trigger();

        std::vector<MessageRequest> shown;
        SetMessageHandler([&shown](QWidget*, const MessageRequest& request) {
            shown.push_back(request);
            return MessageAnswer::Ok;
        });
        list->selectRow(0);
        // Selects a row without a conflict together with the one that has it.
        list->selectionModel()->select(model.index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.OnModifyClicked();
        // One conflicting device holds up the whole selection: the dialog doesn't open for the
        // other one alone, so the user can't mistake a part for the whole.
        QVERIFY(m_world->modifyDialogRuns.empty());
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].kind, MessageKind::Warning);
        QCOMPARE(shown[0].text,
                 QStringLiteral("The last search got two different answers for these MAC "
                                "addresses, so no command goes to them:\n00:11:22:33:44:12\n"
                                "Search again; commands go out once a search gets one consistent "
                                "answer."));
        // On its own, the row without a conflict goes through as usual, without a further warning.
        list->selectRow(0);
        window.OnModifyClicked();
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{1});

        // The next search hears every device one way: the mark goes, Modify works.
        m_world->search->SetMacConflicts({});
        Search({Device(1), Device(2), Device(3)});
        QVERIFY(model.data(ipCell(1), Qt::DecorationRole).isNull());
        list->selectRow(1);
        window.OnModifyClicked();
        SetMessageHandler({});
        // Still the one warning from before, while the second dialog run shows that the device was
        // handed over this time.
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{2});
    }

    // Closing stops the running search and waits for its thread: nothing runs
    // once the window is gone.
    void closingWhileSearchingStopsTheSearch()
    {
        OpenWindow(kLanguageEnglish);
        m_world->search->Hold();
        m_world->search->SetAnswer({Device(1)});
        m_window->OnSearchClicked();
        // Waits until the worker is inside the search. If the window were closed earlier, there
        // might be no search to stop yet.
        QTRY_COMPARE(m_world->search->searches(), 1);
        // The search is still held and nobody calls Release, so the destructor can only return
        // because it tells the search to stop.
        m_window.reset();
        QCOMPARE(m_world->search->stopped(), 1);
        // Delivers whatever is still queued, so that an event aimed at the destroyed window would
        // come up within this test.
        QCoreApplication::processEvents();
    }

    // The worker's result is already queued when the window goes.
    void closingWithAQueuedResult()
    {
        OpenWindow(kLanguageEnglish);
        m_world->search->SetAnswer({Device(1)});
        m_window->OnSearchClicked();
        // Without running the event loop: the worker posts its result and
        // waits for the window, which goes before handling it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls by sleeping, since a Qt wait would run the event loop and deliver the result that
        // must stay queued. The deadline keeps a worker that never starts from hanging the test.
        while (m_world->search->searches() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The count shows that the search was entered, not that its result was posted, so the
        // worker gets a little more time for that.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // As long as the result hasn't been handled the window regards the search as running,
        // which confirms that the event loop hasn't run.
        QVERIFY(m_window->searchRunning());
        m_window.reset(); // returns: the waiting worker is released
        // The search had already ended by itself, so there was none left to stop; only the worker
        // waiting for the window had to be let go.
        QCOMPARE(m_world->search->stopped(), 0);
        QCoreApplication::processEvents();
    }

    void enterAndEscapeClose()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The Search button has the focus when the window opens, so the list is given it first to
        // see what Enter does away from a button.
        QCOMPARE(QApplication::focusWidget(), Child<QPushButton>(window, "searchButton"));
        auto* list = Child<QTableView>(window, "deviceList");
        list->setFocus();
        // In the list Return isn't used by the widget itself, so it reaches the window and closes
        // it.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!window.isVisible());

        // Closing has only hidden the window, so the same object can be shown again for the second
        // half.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* search = Child<QPushButton>(window, "searchButton");
        m_world->search->SetAnswer({});
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Return); // presses the focused button instead
        QVERIFY(window.isVisible());
        // The finished search proves that the key pressed the button; the window being visible
        // alone wouldn't.
        QVERIFY(done.wait(5000));

        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

// Provides main() with a QApplication, which the widgets need before any of them is created.
QTEST_MAIN(VandrelDlgTest)
#include "vandrel_dlg_test.moc"
