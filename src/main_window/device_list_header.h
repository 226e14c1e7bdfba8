// The device list's header: fixed and resizable columns with a minimum width
// that holds for drags and divider double-clicks, automatic widths on a wide
// header, drawing through CustomHeaderCtrlTheme with a sort triangle, no hover
// highlight and no context menu. The triangle shows the model's sort, read
// through kSortOrderRole; the header keeps none of its own.
#pragma once

#include "main_window/header_theme.h"

#include <QHeaderView>
#include <memory>
#include <optional>

namespace ostrell {

class DeviceListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit DeviceListHeader(QWidget* parent = nullptr);
    ~DeviceListHeader() override;

    // Widths and resize modes of the columns; call once the model is set.
    void ApplyColumnSettings();

    // Where the model says its rows are sorted: -1 for nowhere.
    int sortTriangleColumn() const;
    bool sortTriangleAscending() const;

    const HeaderTheme& theme() const { return *m_theme; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The model's sort order of a section, when that section is sorted.
    std::optional<Qt::SortOrder> SortOrderOf(int section) const;
    void OnSectionResized(int logicalIndex, int oldSize, int newSize);
    void ApplyAutomaticWidths();

    std::unique_ptr<HeaderTheme> m_theme;
    bool m_mouseHeld = false; // the user is pressing on the header (dragging a divider)
    // The list fits a column to its contents after a divider double-click.
    bool m_fitting = false;
    bool m_restoring = false;
};

} // namespace ostrell
