#include "gui_common/flat_button.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace ostrell {
namespace {

// Pixels between the outer edge and the focus rectangle.
constexpr int kFocusInset = 3;
// How much darker a pressed face is, in QColor::darker's percent.
constexpr int kPressedDarkness = 115;

} // namespace

FlatButton::FlatButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
}

void FlatButton::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool pressed = isDown() || isChecked();
    const QPalette& colours = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;

    const QColor face = colours.color(group, QPalette::Button);
    QColor ink = colours.color(QPalette::Active, QPalette::ButtonText);
    if (!isEnabled()) {
        // Greyed halfway to the face: plainly disabled, still readable (the
        // usual disabled text nearly vanishes on a light face).
        ink = QColor::fromRgbF((ink.redF() + face.redF()) / 2, (ink.greenF() + face.greenF()) / 2,
                               (ink.blueF() + face.blueF()) / 2);
        option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, ink);
    }

    QPainter painter(this);
    const QRect outline = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), pressed ? face.darker(kPressedDarkness) : face);
    painter.setPen(ink);
    painter.drawRect(outline);

    // The style draws only the text (and icon, if any), never its own panel.
    // Pressed, the text moves one pixel; it stays inside the focus rectangle,
    // where a font with deep descenders (Windows) would reach the frame.
    const QRect inner = rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
    option.rect = pressed ? inner.translated(1, 1) : inner;
    painter.save();
    painter.setClipRect(inner);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
    painter.restore();

    if (hasFocus()) {
        // The platform's focus cue: alternate pixels in the text colour.
        QPen dots(ink, 0);
        dots.setDashPattern({1.0, 1.0});
        painter.setPen(dots);
        painter.drawRect(outline.adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
    }
}

} // namespace ostrell
