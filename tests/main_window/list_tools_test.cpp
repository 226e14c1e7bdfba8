// The main window's List menu and what comes with it, on the offscreen
// platform with a stand-in search: the export of a filtered list read back
// field by field, a failed write, the filter and its count, F5, the
// remembered interface, the notice after sent changes, and the names screen
// readers announce in both languages.
#include "addressing/sent_change.h"
#include "csv_reader.h"
#include "device_export/device_record.h"
#include "device_fixtures.h"
#include "fake_search.h"
#include "fake_window.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "gui_common/save_file.h"
#include "i18n/lang.h"
#include "i18n/lang_qt.h"
#include "i18n/lang_table.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "model_probe.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using ostrell::CVandrelDlg;
using ostrell::DeviceInfo;
using ostrell::DeviceRecord;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::MessageAnswer;
using ostrell::MessageRequest;
using ostrell::test::Child;
using ostrell::test::FakeWorld;
using ostrell::test::MakeDevice;
using ostrell::testing::Cell;

namespace {

// Four devices; the two "west" ones carry texts the formats must quote or
// escape, and one has a Chinese name and the lobby's address (a conflict).
std::vector<DeviceInfo> Fleet()
{
    DeviceInfo quoted = MakeDevice("Gate \"A\", West", "198.18.1.21", "02:00:00:00:00:21");
    quoted.SetDhcpEnabled(true);
    quoted.SetActivatedByte(1);
    quoted.SetWebPort(8080);
    DeviceInfo chinese = MakeDevice("西门 west", "198.18.1.30", "02:00:00:00:00:09");
    return {MakeDevice("lobby", "198.18.1.30", "02:00:00:00:00:30"), quoted,
            MakeDevice("yard", "198.18.1.40", "02:00:00:00:00:40"), chinese};
}

// The record's fields in the formats' key order, as the formats write them.
std::vector<std::pair<std::string, std::string>> Fields(const DeviceRecord& r)
{
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    const auto has = [&r](ostrell::MarkKind kind) {
        return std::ranges::any_of(r.marks, [kind](const auto& mark) { return mark.kind == kind; });
    };
    return {{"name", r.name},
            {"model", r.model},
            {"serial", r.serial},
            {"firmware", r.firmware},
            {"dhcp", flag(r.dhcp)},
            {"ip", r.ip},
            {"mask", r.mask},
            {"gateway", r.gateway},
            {"dns1", r.dns1},
            {"dns2", r.dns2},
            {"mac", r.mac},
            {"web_port", std::to_string(r.webPort)},
            {"data_port", std::to_string(r.dataPort)},
            {"release_date", r.releaseDate},
            {"activated", flag(r.activated)},
            {"interface", r.interfaceAddress},
            {"same_subnet", flag(!has(ostrell::MarkKind::WrongSubnet))},
            {"ip_conflict", flag(has(ostrell::MarkKind::AddressConflict))},
            {"mac_conflict", flag(has(ostrell::MarkKind::MacConflict))}};
}

std::string ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Every entry of a folder but . and ..
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ListToolsTest : public QObject, private ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private:
    std::vector<MessageRequest> m_messages;

    void TypeFilter(const QString& text)
    {
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        auto* filter = Child<QLineEdit>(*m_window, "filterEdit");
        QVERIFY(filter->isVisible());
        QVERIFY(filter->hasFocus());
        // QTest types ASCII only; other text goes in as an input method would put it.
        const bool ascii = std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            QTest::keyClicks(filter, text);
        } else {
            filter->insert(text);
        }
    }

    QString Notice() const
    {
        auto* line = Child<QWidget>(*m_window, "noticeLine");
        return line->isVisible() ? Child<QLabel>(*m_window, "noticeLabel")->text() : QString();
    }

private slots:
    void init()
    {
        m_messages.clear();
        ostrell::SetMessageHandler([this](QWidget*, const MessageRequest& request) {
            m_messages.push_back(request);
            return MessageAnswer::Ok;
        });
    }

    void cleanup()
    {
        ostrell::SetMessageHandler({});
        CloseWindow();
    }

    void exportWritesTheShownRowsInTheCliFormats_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("csv") << QStringLiteral("shown.csv");
        QTest::newRow("json") << QStringLiteral("shown.JSON");
    }

    void exportWritesTheShownRowsInTheCliFormats()
    {
        QFETCH(QString, fileName);
        OpenWindow(kLanguageEnglish);
        Search(Fleet());
        TypeFilter(QStringLiteral("WEST"));
        // Sorted by IP address: the file follows the shown order.
        m_window->OnColumnClick(6);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        m_world->exportPaths = {path};
        QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(m_messages.empty());

        std::vector<DeviceRecord> expected = {ostrell::MakeDeviceRecord(Fleet()[1]),
                                              ostrell::MakeDeviceRecord(Fleet()[3])};
        // The Chinese device shares the lobby's address; the lobby is filtered
        // out, the conflict is still the row's.
        expected[1].marks = {{ostrell::MarkKind::AddressConflict, {"02:00:00:00:00:30"}}};
        const std::string text = ReadFile(path);
        std::vector<std::vector<std::string>> rows; // one per device, in key order
        if (path.endsWith(QStringLiteral(".csv"))) {
            const auto records = ostrell::fuzzing::ReadCsv(text);
            QVERIFY(records.has_value());
            QCOMPARE(records->size(), std::size_t{3});
            std::vector<std::string> keys;
            for (const auto& [key, value] : Fields(expected[0])) {
                keys.push_back(key);
            }
            QCOMPARE(records->at(0), keys);
            rows.assign(records->begin() + 1, records->end());
        } else {
            const auto document = nlohmann::json::parse(text);
            QVERIFY(document.is_array());
            QCOMPARE(document.size(), std::size_t{2});
            for (const auto& object : document) {
                rows.emplace_back();
                for (const auto& [key, value] : Fields(expected[0])) {
                    QVERIFY2(object.contains(key), key.c_str());
                    rows.back().push_back(object[key].is_string() ? object[key].get<std::string>()
                                                                  : object[key].dump());
                }
                QCOMPARE(object.size(), Fields(expected[0]).size());
            }
        }
        for (std::size_t device = 0; device < expected.size(); ++device) {
            const auto fields = Fields(expected[device]);
            for (std::size_t field = 0; field < fields.size(); ++field) {
                QCOMPARE(rows[device][field], fields[field].second);
            }
        }
        QCOMPARE(rows[0][0], std::string("Gate \"A\", West"));
        QCOMPARE(rows[1][rows[1].size() - 2], std::string("true")); // ip_conflict
    }

    // A spreadsheet opening the window's CSV reads it as UTF-8 (the byte-order
    // mark) and runs no device text as a formula; JSON keeps the exact text.
    void exportGuardsSpreadsheets()
    {
        OpenWindow(kLanguageEnglish);
        const std::string formula = "=HYPERLINK(\"http://x\")";
        Search({MakeDevice(formula, "198.18.1.21", "02:00:00:00:00:21")});
        QTemporaryDir folder;
        const QString csvPath = folder.filePath(QStringLiteral("list.csv"));
        const QString jsonPath = folder.filePath(QStringLiteral("list.json"));
        m_world->exportPaths = {csvPath, jsonPath};
        Child<QAction>(*m_window, "exportAction")->trigger();
        Child<QAction>(*m_window, "exportAction")->trigger();
        QVERIFY(m_messages.empty());

        const std::string csv = ReadFile(csvPath);
        QVERIFY(csv.starts_with("\xEF\xBB\xBFname,model,"));
        const auto records = ostrell::fuzzing::ReadCsv(csv);
        QVERIFY(records.has_value());
        QCOMPARE(records->at(1).at(0), "'" + formula);
        QCOMPARE(records->at(1).at(5), std::string("198.18.1.21"));
        const std::string json = ReadFile(jsonPath);
        QVERIFY(json.starts_with("[\n"));
        QCOMPARE(nlohmann::json::parse(json).at(0).at("name").get<std::string>(), formula);
    }

    // As root a read-only folder does not stop a write, so the path goes
    // through a regular file instead: no user can create a file below it.
    void failedWriteNamesFileAndReasonAndLeavesNoFile()
    {
        OpenWindow(kLanguageEnglish);
        Search(Fleet());
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = folder.filePath(QStringLiteral("not-a-folder/list.csv"));
        m_world->exportPaths = {path};
        Child<QAction>(*m_window, "exportAction")->trigger();
        QCOMPARE(m_messages.size(), std::size_t{1});
        QCOMPARE(m_messages[0].kind, ostrell::MessageKind::Warning);
        const QString prefix = QStringLiteral("The list could not be written to %1: ").arg(path);
        QVERIFY2(m_messages[0].text.startsWith(prefix), qPrintable(m_messages[0].text));
        QVERIFY(m_messages[0].text.size() > prefix.size());
        QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("not-a-folder")});
        QCOMPARE(QFileInfo(blocker).size(), 0);

        // Cancelling the save dialog writes nothing and says nothing.
        Child<QAction>(*m_window, "exportAction")->trigger();
        QCOMPARE(m_messages.size(), std::size_t{1});
    }

    // The export writes a new file in the name's place: a symbolic link is
    // not written through and a pipe is not waited on; the reason comes in
    // the window's language and the files stay as they were.
    void exportRefusesLinksAndPipes_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link") << QStringLiteral("link.csv") << int{kLanguageEnglish}
                              << QStringLiteral(
                                     "it is a symbolic link, and nothing is written through one");
        QTest::newRow("dangling link")
            << QStringLiteral("dangling.csv") << int{kLanguageSimplifiedChinese}
            << QStringLiteral("这是符号链接，不会经由它写入");
        QTest::newRow("pipe") << QStringLiteral("pipe.json") << int{kLanguageSimplifiedChinese}
                              << QStringLiteral("这不是普通文件（而是管道、设备或文件夹）");
    }

    void exportRefusesLinksAndPipes()
    {
#ifdef Q_OS_WIN
        QSKIP("links and pipes as Linux makes them");
#else
        QFETCH(QString, fileName);
        QFETCH(int, language);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString victim = folder.filePath(QStringLiteral("victim.txt"));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a list\n");
        file.close();
        QVERIFY(QFile::link(victim, folder.filePath(QStringLiteral("link.csv"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")),
                            folder.filePath(QStringLiteral("dangling.csv"))));
        QCOMPARE(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.json"))).constData(),
                        0600),
                 0);
        const QStringList before = Entries(folder.path());
        OpenWindow(language);
        Search(Fleet());
        const QString path = folder.filePath(fileName);
        m_world->exportPaths = {path};
        Child<QAction>(*m_window, "exportAction")->trigger();
        QCOMPARE(m_messages.size(), std::size_t{1});
        QCOMPARE(m_messages[0].text, ostrell::UiText(u"IDS_EXPORT_FAILED").arg(path, reason));
        QCOMPARE(ReadFile(victim), std::string("not a list\n"));
        QCOMPARE(Entries(folder.path()), before);
#endif
    }

    // The export's save dialog, the one the window's services ask: a name
    // typed without an extension gets the chosen type's before the dialog
    // asks whether to replace the file, so the question names the file that
    // would be written.
    void exportDialogAsksAboutTheNameWithItsExtension_data()
    {
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("replace");
        QTest::newRow("CSV, replaced") << false << true;
        QTest::newRow("CSV, kept") << false << false;
        QTest::newRow("JSON, replaced") << true << true;
    }

    void exportDialogAsksAboutTheNameWithItsExtension()
    {
        QFETCH(bool, json);
        QFETCH(bool, replace);
        QStandardPaths::setTestModeEnabled(true); // the dialog keeps its state in QSettings
        QTemporaryDir folder;
        const QString existing =
            folder.filePath(json ? QStringLiteral("devices.json") : QStringLiteral("devices.csv"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString question;
        bool dialogFound = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            dialogFound = true;
            dialog->setDirectory(folder.path());
            if (json) {
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types != nullptr);
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
                QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("JSON (*.json)"));
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("devices"));
            // The question is modal in its turn: answered from the next turn
            // of its own loop.
            QTimer::singleShot(0, this, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
            });
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        const QString chosen = ostrell::AskExportPath(nullptr, QStringLiteral("Export List"));
        QStandardPaths::setTestModeEnabled(false);

        QVERIFY(dialogFound);
        QVERIFY2(question.startsWith(QFileInfo(existing).fileName()), qPrintable(question));
        QCOMPARE(chosen, replace ? existing : QString());
    }

    void filterKeepsMatchingRowsAndCounts()
    {
        OpenWindow(kLanguageEnglish);
        Search(Fleet());
        auto* view = Child<QTableView>(*m_window, "deviceList");
        auto* filter = Child<QLineEdit>(*m_window, "filterEdit");
        QVERIFY(!filter->isVisible());
        QCOMPARE(Notice(), QString());

        const struct
        {
            const char* text;
            int shown;
        } cases[] = {
            {"WEST", 2},                      // any case
            {"00:00:00:40", 1},               // the MAC column
            {"198.18.1.3", 2},                // an address part
            {"西门", 1},        {"V2.03", 4}, // firmware, every row
            {"nowhere", 0},
        };
        for (const auto& c : cases) {
            filter->clear();
            TypeFilter(QString::fromUtf8(c.text));
            QCOMPARE(view->model()->rowCount(), c.shown);
            QCOMPARE(Notice(), QStringLiteral("showing %1 of 4").arg(c.shown));
        }

        // Selection and Modify take the shown rows.
        filter->clear();
        TypeFilter(QStringLiteral("yard"));
        view->selectAll();
        Child<QPushButton>(*m_window, "modifyButton")->click();
        QCOMPARE(m_world->modifyDialogRuns.size(), std::size_t{1});
        QCOMPARE(m_world->modifyDialogRuns[0], std::vector{Fleet()[2]});
        QCOMPARE(m_window->ShownDevices(), std::vector{Fleet()[2]});

        // The count follows a search; the Chinese words follow a switch.
        Search(Fleet());
        QCOMPARE(Notice(), QStringLiteral("showing 1 of 4"));
        m_window->OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(Notice(), QString::fromUtf8("显示 4 台中的 1 台"));

        // Escape clears and hides the field and leaves the window open.
        QTest::keyClick(filter, Qt::Key_Escape);
        QVERIFY(!filter->isVisible());
        QVERIFY(filter->text().isEmpty());
        QVERIFY(m_window->isVisible());
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(Notice(), QString());
    }

    // Enter in the filter field keeps the filter; it never closes the window,
    // which Enter on the list still does.
    void enterInTheFilterKeepsTheWindowAndTheFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int{Qt::Key_Return} << int{Qt::NoModifier};
        QTest::newRow("keypad Enter") << int{Qt::Key_Enter} << int{Qt::KeypadModifier};
    }

    void enterInTheFilterKeepsTheWindowAndTheFilter()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Search(Fleet());
        TypeFilter(QStringLiteral("WEST"));
        auto* filter = Child<QLineEdit>(window, "filterEdit");
        auto* view = Child<QTableView>(window, "deviceList");
        QSignalSpy finished(&window, &QDialog::finished);

        QTest::keyClick(filter, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QCoreApplication::processEvents();
        QVERIFY(window.isVisible());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(filter->text(), QStringLiteral("WEST"));
        QVERIFY(filter->isVisible());
        QVERIFY(filter->hasFocus());
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(Notice(), QStringLiteral("showing 2 of 4"));

        view->setFocus();
        QTest::keyClick(view, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QVERIFY(!window.isVisible());
    }

    void f5Searches()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_world->search->Hold();
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE(m_world->search->searches(), 1);
        QVERIFY(window.searchRunning());
        // As the disabled button: nothing while the search runs.
        QTest::keyClick(&window, Qt::Key_F5);
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        m_world->search->Release();
        QVERIFY(done.wait(5000));
        QTest::qWait(50);
        QCOMPARE(m_world->search->searches(), 1);
    }

    void altMOpensModifyWhereTheCaptionAllowsIt_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("opens");
        QTest::newRow("English: Alt+M") << int{kLanguageEnglish} << true;
        QTest::newRow("Chinese: no Latin letter, no mnemonic")
            << int{kLanguageSimplifiedChinese} << false;
    }

    void altMOpensModifyWhereTheCaptionAllowsIt()
    {
        QFETCH(int, language);
        QFETCH(bool, opens);
        CVandrelDlg& window = OpenWindow(language);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Search(Fleet());
        Child<QTableView>(window, "deviceList")->selectRow(0);
        QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        // A mnemonic presses the button as a click that shows (about 100 ms).
        if (opens) {
            QTRY_COMPARE(m_world->modifyDialogRuns.size(), std::size_t{1});
        } else {
            QTest::qWait(300);
            QVERIFY(m_world->modifyDialogRuns.empty());
        }
    }

    void rememberedInterface_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("present") << QStringLiteral("198.18.11.1") << 1;
        QTest::newRow("every interface") << QStringLiteral("all") << 3;
        QTest::newRow("gone") << QStringLiteral("10.1.2.3") << 0;
        QTest::newRow("none") << QString() << 0;
    }

    void rememberedInterface()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        CVandrelDlg& window = OpenWindow(kLanguageEnglish, stored.toStdString());
        auto* interfaces = Child<QComboBox>(window, "interfaceList");
        QCOMPARE(interfaces->currentIndex(), selected);
        QVERIFY(m_world->storedInterfaces.empty());
        interfaces->setCurrentIndex(2);
        Search({});
        QCOMPARE(m_world->storedInterfaces, std::vector<std::string>{"198.18.2.1"});
        QCOMPARE(m_world->search->lastAddress(), std::optional<std::string>("198.18.2.1"));
    }

    void noticeFollowsSentChanges()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        const std::vector<DeviceInfo> fleet = Fleet();
        Search(fleet);
        DeviceInfo moved = fleet[0];
        moved.SetIpAddress("198.18.1.77");
        // The configuration dialog moved the first device and rebooted the third.
        m_world->modifySends = {ostrell::SetNetworkChange(moved),
                                ostrell::RebootChange(fleet[2].MacAddress())};
        // The rebooting device stays silent during the search that follows.
        m_world->search->SetAnswer({moved, fleet[1], fleet[3]});
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        auto* view = Child<QTableView>(window, "deviceList");
        view->selectRow(0);
        Child<QPushButton>(window, "modifyButton")->click();
        QVERIFY(done.wait(5000));
        QCOMPARE(Notice(),
                 QStringLiteral("1 of 2 changes confirmed; waiting for 02:00:00:00:00:40"));
        auto* again = Child<QPushButton>(window, "searchAgainButton");
        QVERIFY(again->isVisible());
        QCOMPARE(again->text(), QStringLiteral("Search again"));

        // The unconfirmed device's row carries the mark on its IP cell.
        const auto& model = window.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex ip = model.index(row, 6);
            const bool waiting = Cell(window, row, 11) == QStringLiteral("02:00:00:00:00:40");
            QCOMPARE(model.data(ip, Qt::ToolTipRole)
                         .toString()
                         .contains(QStringLiteral("not confirmed")),
                     waiting);
            QCOMPARE(model.data(ip, Qt::DecorationRole).isValid(), waiting);
            QCOMPARE(model.data(ip, Qt::AccessibleDescriptionRole).toString().isEmpty(), !waiting);
        }
        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(Notice(), QString::fromUtf8("2 项更改中已确认 1 项；等待 02:00:00:00:00:40"));
        QCOMPARE(again->text(), QString::fromUtf8("再次搜索"));
        window.OnLanguageMenu(kLanguageEnglish);

        // Back from its reboot, a later search confirms it.
        m_world->search->SetAnswer({moved, fleet[1], fleet[2], fleet[3]});
        again->click();
        QVERIFY(done.wait(5000));
        QCOMPARE(Notice(), QStringLiteral("2 of 2 changes confirmed"));
        QVERIFY(!again->isVisible());
        for (int row = 0; row < model.rowCount(); ++row) {
            QVERIFY(!model.data(model.index(row, 6), Qt::DecorationRole).isValid());
        }
        // With everything confirmed, the next search hides the line.
        Search({moved, fleet[1], fleet[2], fleet[3]});
        QCOMPARE(Notice(), QString());
    }

    void accessibleNamesFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("descriptions");
        QTest::newRow("English") << int{kLanguageEnglish}
                                 << QStringList{QStringLiteral("Device list"),
                                                QStringLiteral("Search progress"),
                                                QStringLiteral("Filter the list")}
                                 << QStringList{QStringLiteral("Search status"),
                                                QStringLiteral("List notice")};
        QTest::newRow("Chinese") << int{kLanguageSimplifiedChinese}
                                 << QStringList{QString::fromUtf8("设备列表"),
                                                QString::fromUtf8("搜索进度"),
                                                QString::fromUtf8("筛选列表")}
                                 << QStringList{QString::fromUtf8("搜索状态"),
                                                QString::fromUtf8("列表提示")};
    }

    void accessibleNamesFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, names);
        QFETCH(QStringList, descriptions);
        // Opened in the other language, then switched.
        CVandrelDlg& window = OpenWindow(1 - language);
        window.OnLanguageMenu(language);
        const QWidget* controls[] = {Child<QTableView>(window, "deviceList"),
                                     Child<QProgressBar>(window, "progressBar"),
                                     Child<QLineEdit>(window, "filterEdit")};
        for (std::size_t i = 0; i < std::size(controls); ++i) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(const_cast<QWidget*>(controls[i]));
            QVERIFY(accessible != nullptr);
            QCOMPARE(accessible->text(QAccessible::Name), names[static_cast<int>(i)]);
        }
        // The two labels are named by what they show (see
        // statusAndNoticeAreReadAsTheyShow); what they are is their description.
        const QWidget* labels[] = {Child<QLabel>(window, "statusLabel"),
                                   Child<QLabel>(window, "noticeLabel")};
        for (std::size_t i = 0; i < std::size(labels); ++i) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(const_cast<QWidget*>(labels[i]));
            QVERIFY(accessible != nullptr);
            QCOMPARE(accessible->text(QAccessible::Description), descriptions[static_cast<int>(i)]);
        }
        // The buttons are named by their texts.
        QAccessibleInterface* search =
            QAccessible::queryAccessibleInterface(Child<QPushButton>(window, "searchButton"));
        QCOMPARE(search->text(QAccessible::Name), language == kLanguageEnglish
                                                      ? QStringLiteral("Search")
                                                      : QString::fromUtf8("搜索"));
    }

    // What the status label and the notice line show is what a screen reader
    // reads as their names, through every change and a language switch.
    // That each change is announced (Qt's NameChanged event) shows only with
    // a live accessibility bridge: tests/main_window/atspi reads both labels
    // and their events through AT-SPI.
    void statusAndNoticeAreReadAsTheyShow()
    {
        CVandrelDlg& window = OpenWindow(kLanguageEnglish);
        auto* status = Child<QLabel>(window, "statusLabel");
        auto* notice = Child<QLabel>(window, "noticeLabel");
        const auto readAs = [](QLabel* label) {
            return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        };

        m_world->search->Hold();
        Child<QPushButton>(window, "searchButton")->click();
        QCOMPARE(readAs(status), QStringLiteral("Searching for device..."));
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        m_world->search->SetAnswer(Fleet());
        m_world->search->Release();
        QVERIFY(done.wait(5000));
        QCOMPARE(status->text(), QStringLiteral("4 devices were found"));
        QCOMPARE(readAs(status), status->text());

        TypeFilter(QStringLiteral("WEST"));
        QCOMPARE(notice->text(), QStringLiteral("showing 2 of 4"));
        QCOMPARE(readAs(notice), notice->text());

        window.OnLanguageMenu(kLanguageSimplifiedChinese);
        QCOMPARE(readAs(status), QString::fromUtf8("4 台设备被找到"));
        QCOMPARE(readAs(status), status->text());
        QCOMPARE(readAs(notice), QString::fromUtf8("显示 4 台中的 2 台"));
        QCOMPARE(readAs(notice), notice->text());
    }
};

QTEST_MAIN(ListToolsTest)
#include "list_tools_test.moc"
