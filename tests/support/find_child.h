// The child widget (or other object) of a window by its object name; a test
// that names a child the window lacks stops at once.
#pragma once

#include <QString>
#include <QWidget>

namespace ostrell::test {

template <typename T> T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        qFatal("no child %s", name);
    }
    return child;
}

} // namespace ostrell::test
