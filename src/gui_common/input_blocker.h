// While alive: the busy pointer is shown and the user's input to one window
// (keys, mouse, wheel, the close box) is swallowed, while the window keeps
// painting. Used for the batch run, which takes no input for its duration.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ostrell {

class InputBlocker : public QObject
{
public:
    explicit InputBlocker(QWidget* window);
    ~InputBlocker() override;

    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace ostrell
