// The main window on a FakeWorld, opened and searched the way the offscreen
// window tests do it.
#pragma once

#include "fake_search.h"
#include "find_child.h"
#include "i18n/lang.h"
#include "main_window/vandrel_dlg.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

namespace ostrell::test {

// Switches to `language` and shows a window on `world`, which must outlive it.
inline std::unique_ptr<CVandrelDlg> ShowWindowOn(FakeWorld& world, int language)
{
    LangSwitch(language);
    auto window = std::make_unique<CVandrelDlg>(world.Services(), nullptr);
    window->show();
    return window;
}

// Presses Search and waits until the stand-in answered with `devices`.
inline void SearchWith(FakeWorld& world, CVandrelDlg& window, std::vector<DeviceInfo> devices)
{
    world.search->SetAnswer(std::move(devices));
    QSignalSpy done(&window, &CVandrelDlg::searchFinished);
    Child<QPushButton>(window, "searchButton")->click();
    QVERIFY(done.wait(5000));
}

} // namespace ostrell::test
