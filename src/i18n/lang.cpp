#include "i18n/lang.h"

#include "i18n/lang_map.h"
#include "i18n/lang_table.h"
#include "i18n/utf16.h"

#include <array>
#include <list>
#include <utility>

namespace ostrell {
namespace {

// Process-wide state behind function-local statics, so that windows created
// during static initialisation still find them constructed, and they outlive
// every window.
LangMap& CurrentMap()
{
    static LangMap map;
    return map;
}

std::list<LangTrigger*>& Observers()
{
    static std::list<LangTrigger*> observers;
    return observers;
}

std::function<void(int)>& UiLanguageHook()
{
    static std::function<void(int)> hook;
    return hook;
}

int g_langIndex = kNoLanguage;

} // namespace

bool LangSwitch(int index)
{
    // Checked before the comparison with the current index, so that kNoLanguage
    // before the first switch is refused too instead of reported as current.
    if (index < 0 || index >= kLanguageCount) {
        return false;
    }
    if (index == g_langIndex) {
        return true;
    }
    std::optional<LangMap> loaded = LoadLangTableForIndex(index);
    if (!loaded) {
        return false;
    }
    CurrentMap() = std::move(*loaded);
    if (const auto& hook = UiLanguageHook()) {
        hook(index);
    }
    g_langIndex = index;
    for (LangTrigger* observer : Observers()) {
        if (observer != nullptr) {
            observer->OnLanguageChanged();
        }
    }
    return true;
}

int LangIndex()
{
    return g_langIndex;
}

const std::u16string& LangText(std::u16string_view key)
{
    // Initialised once, thread-safely, and never changed.
    static const std::u16string empty;
    const LangMap& map = CurrentMap();
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

std::string LangTextUtf8(std::u16string_view key)
{
    return Utf16ToUtf8(LangText(key));
}

const std::u16string& LangTextIn(int index, std::u16string_view key)
{
    // Both tables loaded once, thread-safely, and never changed.
    static const std::array<LangMap, kLanguageCount> maps = [] {
        std::array<LangMap, kLanguageCount> loaded;
        for (int i = 0; i < kLanguageCount; ++i) {
            loaded[static_cast<std::size_t>(i)] =
                LoadLangTable(kLangTables[static_cast<std::size_t>(i)]);
        }
        return loaded;
    }();
    static const std::u16string empty;
    if (index < 0 || index >= kLanguageCount) {
        return empty;
    }
    const LangMap& map = maps[static_cast<std::size_t>(index)];
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

std::size_t LangMapSize()
{
    return CurrentMap().size();
}

void SetUiLanguageHook(std::function<void(int index)> hook)
{
    UiLanguageHook() = std::move(hook);
}

LangTrigger::LangTrigger()
{
    Observers().push_back(this);
}

LangTrigger::~LangTrigger()
{
    Observers().remove(this);
}

} // namespace ostrell
