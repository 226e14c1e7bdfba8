/*
 * Paints header sections as flat faces with one-pixel edges, text and an optional sort triangle.
 * RefreshMetrics fills the colours that the drawing methods only read, so it must run before the
 * first paint and again after a palette change. The triangle's colour has a fixed default that
 * neither RefreshMetrics touches.
 */
#include "main_window/header_theme.h"

#include <QPainter>
#include <QPolygon>

namespace ostrell {
namespace {

constexpr int kTextMargin = 6;
constexpr int kTriangleWidth = 8;
constexpr int kTriangleHeight = 4;

} // namespace

void HeaderTheme::RefreshMetrics(const QPalette& palette)
{
    face = palette.color(QPalette::Button);
    shadow = palette.color(QPalette::Mid);
    darkShadow = palette.color(QPalette::Dark);
    highlight = palette.color(QPalette::Light);
    text = palette.color(QPalette::ButtonText);
}

void HeaderTheme::DrawBackground(QPainter& painter, const QRect& rect) const
{
    // With no width or height the fill paints nothing, but the edge lines would still leave stray
    // pixels.
    if (rect.isEmpty()) {
        return;
    }
    painter.fillRect(rect, face);
    painter.setPen(highlight);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.setPen(shadow);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void HeaderTheme::DrawSection(QPainter& painter, const Section& section) const
{
    const QRect& r = section.rect;
    painter.fillRect(r, face);

    painter.setPen(highlight);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Shadow comes after highlight, so it wins the corner pixels they share.
    painter.setPen(shadow);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    // The divider: a shadow line with the highlight of the next section beside it.
    painter.drawLine(r.topRight(), r.bottomRight());

    QRect textRect = r.adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (section.sorted) {
        // Keeps the text clear of the triangle: in a section from x = 0 to 99 the text ends at 79
        // instead of 93, and the triangle spans 85 to 93.
        textRect.setRight(textRect.right() - kTriangleWidth - kTextMargin);
    }
    painter.setPen(text);
    painter.drawText(textRect, static_cast<int>(section.alignment | Qt::AlignVCenter),
                     section.text);

    if (section.sorted) {
        const int left = r.right() - kTextMargin - kTriangleWidth;
        const int top = r.center().y() - kTriangleHeight / 2;
        QPolygon triangle;
        if (section.ascending) {
            triangle << QPoint(left, top + kTriangleHeight)
                     << QPoint(left + kTriangleWidth, top + kTriangleHeight)
                     << QPoint(left + kTriangleWidth / 2, top);
        } else {
            triangle << QPoint(left, top) << QPoint(left + kTriangleWidth, top)
                     << QPoint(left + kTriangleWidth / 2, top + kTriangleHeight);
        }
        painter.setPen(sortTriangle);
        painter.setBrush(sortTriangle);
        painter.drawPolygon(triangle);
        // The painter is the caller's: a brush left set would fill shapes drawn later.
        painter.setBrush(Qt::NoBrush);
    }
}

void CustomHeaderCtrlTheme::RefreshMetrics(const QPalette& palette)
{
    // The base must run first: it would overwrite the cyan colours, and the text colour comes only
    // from it.
    HeaderTheme::RefreshMetrics(palette);
    face = QColor(188, 233, 237);
    shadow = QColor(135, 216, 222);
    darkShadow = QColor(109, 208, 216);
    highlight = QColor(200, 237, 240);
}

} // namespace ostrell
