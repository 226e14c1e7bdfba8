// The current user-interface language: run-time switching between the two
// tables, text lookup by key, and the observer base through which every window
// re-labels itself after a switch. Used on the user-interface thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostrell {

// Makes the language with the given index (0 Simplified Chinese, 1 English)
// current. True when it is current on return, false for an index that names no
// language (then nothing changes). Switching to the current language does
// nothing else; a real switch replaces the texts, runs the UI-language hook,
// sets LangIndex and then notifies every LangTrigger in registration order.
bool LangSwitch(int index);

// The current language index; kNoLanguage (2) until the first switch.
int LangIndex();

// The current text for a key, or an empty text for an unknown key. The
// reference stays valid until the next switch to another language.
const std::u16string& LangText(std::u16string_view key);

// LangText as UTF-8, for code that does not speak UTF-16.
std::string LangTextUtf8(std::u16string_view key);

// The text for a key in the language with the given index, whichever language
// is current (the command-line tool speaks English and never switches); an
// empty text for an unknown key or index. Safe from any thread.
const std::u16string& LangTextIn(int index, std::u16string_view key);

// Number of keys currently loaded (0 before the first switch).
std::size_t LangMapSize();

// Called by a switch with the new index, after the texts are replaced and
// before LangIndex changes: the place where a user interface makes the
// platform's own texts (standard dialog buttons) follow the language. An empty
// function removes the hook.
void SetUiLanguageHook(std::function<void(int index)> hook);

// Base of every window that shows table texts: registered from construction to
// destruction, told after each switch to another language.
class LangTrigger
{
public:
    LangTrigger();
    virtual ~LangTrigger();

    LangTrigger(const LangTrigger&) = delete;
    LangTrigger& operator=(const LangTrigger&) = delete;

    // Must not destroy any LangTrigger: the notification walk is still running.
    virtual void OnLanguageChanged() = 0;
};

} // namespace ostrell
