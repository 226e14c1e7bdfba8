// Drawing themes of the device list's header: an Explorer-like look whose
// colours come from the system palette, and the program's own variant with
// its light cyan colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <Qt>

class QPainter;

namespace ostrell {

class HeaderTheme
{
public:
    virtual ~HeaderTheme() = default;

    // Takes the colours from the palette; derived themes replace some of them.
    virtual void RefreshMetrics(const QPalette& palette);

    // One section: face, edges, divider, text and, when sorted, the triangle.
    struct Section
    {
        QRect rect;
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool sorted = false;
        bool ascending = true;
    };
    void DrawSection(QPainter& painter, const Section& section) const;
    // The part of the header right of the last section.
    void DrawBackground(QPainter& painter, const QRect& rect) const;

    QColor face;
    QColor shadow;
    QColor darkShadow;
    QColor highlight;
    QColor text;
    QColor sortTriangle{172, 168, 153};
};

class CustomHeaderCtrlTheme : public HeaderTheme
{
public:
    void RefreshMetrics(const QPalette& palette) override;
};

} // namespace ostrell
