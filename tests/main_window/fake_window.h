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
#include <string>
#include <vector>

namespace ostrell::test {

// The window-over-a-FakeWorld fixture of the offscreen window tests, for a
// Qt Test class to inherit beside QObject: one world and one window per test
// function, opened in a language, searched with the devices a test sets, and
// closed by the class's cleanup() slot.
class FakeWorldWindow
{
protected:
    // A new world (remembering `storedInterface` as the last searched one)
    // and a window shown on it in `language`.
    CVandrelDlg& OpenWindow(int language, std::string storedInterface = {})
    {
        m_world = std::make_unique<FakeWorld>();
        m_world->storedInterface = std::move(storedInterface);
        return ShowWindow(m_world->Services(), language);
    }

    // A window on the current world with `services`, for a test that changes
    // what the world's services are.
    CVandrelDlg& ShowWindow(CVandrelDlg::Services services, int language)
    {
        LangSwitch(language);
        m_window = std::make_unique<CVandrelDlg>(std::move(services), nullptr);
        m_window->show();
        return *m_window;
    }

    // Presses Search and waits until the stand-in answered with `devices`.
    void Search(std::vector<DeviceInfo> devices)
    {
        m_world->search->SetAnswer(std::move(devices));
        QSignalSpy done(m_window.get(), &CVandrelDlg::searchFinished);
        Child<QPushButton>(*m_window, "searchButton")->click();
        QVERIFY(done.wait(5000));
    }

    // A held search is let go first: the window waits for its search thread.
    void CloseWindow()
    {
        if (m_world) {
            m_world->search->Release();
        }
        m_window.reset();
        m_world.reset();
    }

    std::unique_ptr<FakeWorld> m_world;
    std::unique_ptr<CVandrelDlg> m_window;
};

} // namespace ostrell::test
