// Settings that cannot be written: the store says where and why, and the
// window warns once (through the message-box seam) and carries on.
#include "app/settings_store.h"
#include "app/stored_settings.h"
#include "app/window_services.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "i18n/lang.h"
#include "i18n/lang_qt.h"
#include "i18n/lang_table.h"
#include "main_window/vandrel_dlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace ostrell {
namespace {

const QString kCommon = QStringLiteral("Common");
const QString kLanguage = QStringLiteral("Language");

// Both places fail because of what kind of entry is in the way, not because of permissions, so
// they stay unwritable even for root.
struct UnwritablePlace
{
    const char* what;
    // Makes the place inside `directory`; returns the settings path.
    QString (*make)(const QTemporaryDir& directory);
};

const UnwritablePlace kUnwritablePlaces[] = {
    {"a directory where the file should be",
     [](const QTemporaryDir& directory) {
         const QString path = directory.filePath(QStringLiteral("ostrell.conf"));
         QDir().mkpath(path);
         return path;
     }},
    {"a file where its directory should be",
     [](const QTemporaryDir& directory) {
         QFile file(directory.filePath(QStringLiteral("Brenmoor")));
         // Opening for writing creates the empty file, and a path that goes on below a plain file
         // cannot be created.
         file.open(QIODevice::WriteOnly);
         return directory.filePath(QStringLiteral("Brenmoor/ostrell.conf"));
     }},
};

class SettingsFailure : public testing::TestWithParam<UnwritablePlace>
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a bad path.
        ASSERT_TRUE(m_directory.isValid());
        m_path = GetParam().make(m_directory);
    }

    // Each test gets a fresh directory, removed with the fixture.
    QTemporaryDir m_directory;
    QString m_path;
};

TEST_P(SettingsFailure, TheStoreNamesTheFileAndTheSystemsReason)
{
    const SettingsStore store(m_path);
    const std::optional<QString> failure =
        store.Write(kCommon, kLanguage, QStringLiteral("English"));
    ASSERT_TRUE(failure.has_value());
    // The message is the path, a colon and the reason. The reason's wording belongs to the system,
    // so only its presence is checked.
    const QString where = QDir::toNativeSeparators(m_path) + QStringLiteral(": ");
    EXPECT_TRUE(failure->startsWith(where)) << failure->toStdString();
    EXPECT_GT(failure->size(), where.size()) << "no reason given";

    // The windows' stores report the same, and reading still gives the default.
    const CVandrelDlg::Services services = MainWindowServices(store);
    EXPECT_EQ(services.storeLanguage(kLanguageEnglish), failure);
    EXPECT_TRUE(services.storeInterface("198.18.1.1").has_value());
    EXPECT_EQ(StoredLanguageIndex(store), kLanguageSimplifiedChinese);
}

TEST_P(SettingsFailure, TheWindowWarnsOnceAndCarriesOn)
{
    // The current language is kept outside the window, so it is set here to make picking English a
    // real change.
    LangSwitch(kLanguageSimplifiedChinese);
    CVandrelDlg::Services services = MainWindowServices(SettingsStore(m_path));
    // Shared with the copies of the lambda kept in the services, and atomic so that a search may
    // run on another thread.
    auto searches = std::make_shared<std::atomic<int>>(0);
    // The search, the cache flush and the interface list are replaced, so the test needs no
    // network; the storing services stay real and fail on the path.
    services.search = [searches](const SearchRequest&) {
        ++*searches;
        return SearchResult{{SearchEnd::Found}};
    };
    services.flushNeighbourCache = [](const std::string&) {};
    services.interfaceAddresses = [] { return std::vector<std::string>{"198.18.1.1"}; };
    std::vector<MessageRequest> shown;
    // Answers at once, where a real box would wait for a click.
    SetMessageHandler([&shown](QWidget*, const MessageRequest& request) {
        shown.push_back(request);
        return MessageAnswer::Ok;
    });

    CVandrelDlg window(services, nullptr);
    window.show();
    test::Child<QAction>(window, "englishAction")->trigger();
    for (int search = 0; search < 2; ++search) {
        // Connected before the click, so the signal cannot come too early to be seen. The wait
        // below runs the event loop for up to five seconds.
        QSignalSpy done(&window, &CVandrelDlg::searchFinished);
        test::Child<QPushButton>(window, "searchButton")->click();
        ASSERT_TRUE(done.wait(5000));
    }
    test::Child<QAction>(window, "chineseAction")->trigger();
    SetMessageHandler({});

    // Four writes fail, one for each language picked and one for each search, yet a single warning
    // is shown.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageKind::Warning);
    // In the language just picked, naming the file.
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("The settings could not be saved (") +
                                         QDir::toNativeSeparators(m_path) + QStringLiteral(": ")))
        << shown[0].text.toStdString();
    // Both searches ran and the last language picked took effect, although nothing could be saved.
    EXPECT_EQ(searches->load(), 2);
    EXPECT_EQ(LangIndex(), kLanguageSimplifiedChinese);
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsFailure, testing::ValuesIn(kUnwritablePlaces),
                         [](const testing::TestParamInfo<UnwritablePlace>& info) {
                             // Tied to the order of kUnwritablePlaces. A third place needs a name
                             // of its own here, as two tests may not share one.
                             return info.index == 0 ? "DirectoryAtThePath" : "FileAsTheDirectory";
                         });

} // namespace
} // namespace ostrell

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is created before any test runs and outlives them all.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
