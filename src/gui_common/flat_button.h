// A push button drawn two-dimensionally: a one-pixel frame around a plain
// face, no bevel, and nothing painted outside its rectangle, so the window's
// own background shows right up to the frame. Pressed, the face darkens and
// the text moves down and right by a pixel; with the focus, a dotted
// rectangle runs inside the frame.
#pragma once

#include <QPushButton>

namespace ostrell {

class FlatButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FlatButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ostrell
