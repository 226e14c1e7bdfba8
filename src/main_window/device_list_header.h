// The device list's header: fixed and resizable columns with a minimum width
// that holds for drags and divider double-clicks, automatic widths on a wide
// header, drawing through CustomHeaderCtrlTheme with a sort triangle, no hover
// highlight and no context menu.
#pragma once

#include "device_list/sort_direction.h"
#include "main_window/header_theme.h"

#include <QHeaderView>
#include <memory>

namespace ostrell {

class DeviceListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit DeviceListHeader(QWidget* parent = nullptr);
    ~DeviceListHeader() override;

    // Widths and resize modes of the columns; call once the model is set.
    void ApplyColumnSettings();

    // The triangle shows the list's sort as `sort` records it; `sort` must
    // outlive the header. Call UpdateSortTriangle after each sort.
    void ShowSortOf(const SortState& sort) { m_sort = &sort; }
    void UpdateSortTriangle() { viewport()->update(); }
    // Where the triangle is drawn: -1 for nowhere.
    int sortTriangleColumn() const;
    bool sortTriangleAscending() const { return m_sort == nullptr || m_sort->ascending(); }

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
    void OnSectionResized(int logicalIndex, int oldSize, int newSize);
    void ApplyAutomaticWidths();

    std::unique_ptr<HeaderTheme> m_theme;
    const SortState* m_sort = nullptr;
    bool m_mouseHeld = false; // the user is pressing on the header (dragging a divider)
    // The list fits a column to its contents after a divider double-click.
    bool m_fitting = false;
    bool m_restoring = false;
};

} // namespace ostrell
