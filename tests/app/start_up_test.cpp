// Start-up: the stored language word picks the language the main window opens
// in, and nothing is written to the settings at start-up.
#include "app/settings_store.h"
#include "app/vandrel_app.h"
#include "main_window/vandrel_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A test body receives no arguments, so main leaves them here. They are globals because a Qt
// application object needs argc and argv to stay valid as long as it lives.
int g_argc = 0;
char** g_argv = nullptr;

struct StartCase
{
    std::optional<QString> stored; // nothing stored at all when empty
    QString expectedSearchText;
    bool englishChecked;
};

class StartUp : public testing::TestWithParam<StartCase>
{};

TEST_P(StartUp, OpensInTheStoredLanguageAndWritesNothing)
{
    const StartCase& start = GetParam();
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("ostrell.conf"));
    QByteArray before;
    // An empty optional leaves no file at all, while a null QString still writes "Language=" with
    // nothing behind it, so the two cases differ.
    if (start.stored) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        before = "[Common]\nLanguage=" + start.stored->toUtf8() + "\n";
        file.write(before);
    }
    // Built anew for each case from that case's own file, and gone when the body ends, since Qt
    // allows one application object at a time.
    ostrell::CVandrelApp app(g_argc, g_argv, ostrell::SettingsStore(path));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Brenmoor"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("app_start_up_test"));
    QString searchText;
    bool englishChecked = false;
    bool seen = false;
    // Queued before InitInstance so that it fires inside the event loop InitInstance runs. Closing
    // the window with reject is what lets that call return; without it the test would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ostrell::CVandrelDlg*>(widget)) {
                seen = window->isVisible();
                searchText =
                    window->findChild<QPushButton*>(QStringLiteral("searchButton"))->text();
                englishChecked =
                    window->findChild<QAction*>(QStringLiteral("englishAction"))->isChecked();
                window->reject();
            }
        }
    });
    EXPECT_FALSE(app.InitInstance());
    // Fails if the timer found no window, in which case the two values below would still hold
    // their defaults.
    EXPECT_TRUE(seen);
    EXPECT_EQ(searchText, start.expectedSearchText);
    EXPECT_EQ(englishChecked, start.englishChecked);

    if (start.stored) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    } else {
        EXPECT_FALSE(QFile::exists(path));
    }
}

const QString kChinese = QStringLiteral("搜索");
const QString kEnglish = QStringLiteral("Search");

// Just the exact word "English" selects English; another case, a short code, an empty word and no
// entry end in Chinese.
INSTANTIATE_TEST_SUITE_P(StoredWords, StartUp,
                         testing::Values(StartCase{std::nullopt, kChinese, false},
                                         StartCase{QStringLiteral("English"), kEnglish, true},
                                         StartCase{QStringLiteral("SimpleChinese"), kChinese,
                                                   false},
                                         StartCase{QStringLiteral("english"), kChinese, false},
                                         StartCase{QStringLiteral("en"), kChinese, false},
                                         StartCase{QString(), kChinese, false}));

} // namespace

int main(int argc, char** argv)
{
    // Takes Google Test's own flags out of argv before the rest is kept for the application.
    testing::InitGoogleTest(&argc, argv);
    g_argc = argc;
    g_argv = argv;
    return RUN_ALL_TESTS();
}
