#include "main_window/device_list_header.h"

#include "device_list/device_list_columns.h"
#include "main_window/device_table_model.h"

#include <QMouseEvent>
#include <QPainter>

namespace ostrell {
namespace {

// Extra height of the header row above the font's height.
constexpr int kHeaderPadding = 6;

} // namespace

DeviceListHeader::DeviceListHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_theme(std::make_unique<CustomHeaderCtrlTheme>())
{
    m_theme->RefreshMetrics(palette());
    setSectionsClickable(true);
    setHighlightSections(false);
    // The triangle is ours, drawn from the model's sort; Qt's own indicator
    // stays off, so a click alone never flips anything.
    setSortIndicatorShown(false);
    setSortIndicator(-1, Qt::AscendingOrder);
    setStretchLastSection(false);
    // The narrowest fixed column is 50 pixels; the 108-pixel floor of the
    // others is enforced on the user's drags only.
    setMinimumSectionSize(1);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QHeaderView::sectionResized, this, &DeviceListHeader::OnSectionResized);
}

DeviceListHeader::~DeviceListHeader() = default;

void DeviceListHeader::ApplyColumnSettings()
{
    for (const ColumnSpec& entry : kColumns) {
        const int section = ColumnIndex(entry.column);
        if (section < count()) {
            setSectionResizeMode(section, entry.resizable ? Interactive : Fixed);
            resizeSection(section, entry.width);
        }
    }
    ApplyAutomaticWidths();
}

std::optional<Qt::SortOrder> DeviceListHeader::SortOrderOf(int section) const
{
    const QVariant order =
        model() ? model()->headerData(section, orientation(), kSortOrderRole) : QVariant();
    return order.isValid() ? std::optional(order.value<Qt::SortOrder>()) : std::nullopt;
}

int DeviceListHeader::sortTriangleColumn() const
{
    for (int section = 0; section < count(); ++section) {
        if (SortOrderOf(section)) {
            return section;
        }
    }
    return -1;
}

bool DeviceListHeader::sortTriangleAscending() const
{
    const int section = sortTriangleColumn();
    return section < 0 || SortOrderOf(section) == Qt::AscendingOrder;
}

QSize DeviceListHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(fontMetrics().height() + kHeaderPadding);
    return hint;
}

void DeviceListHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    // The part right of the last column wears the header face too.
    const int used = length() - offset();
    if (used < viewport()->width()) {
        QPainter painter(viewport());
        m_theme->DrawBackground(painter,
                                QRect(used, 0, viewport()->width() - used, viewport()->height()));
    }
}

void DeviceListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) {
        return;
    }
    HeaderTheme::Section section;
    section.rect = rect;
    section.text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QVariant alignment =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole)
                : QVariant();
    section.alignment = alignment.isValid()
                            ? alignment.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask
                            : Qt::AlignLeft;
    const std::optional<Qt::SortOrder> order = SortOrderOf(logicalIndex);
    section.sorted = order.has_value();
    section.ascending = order != Qt::DescendingOrder;
    painter->save();
    m_theme->DrawSection(*painter, section);
    painter->restore();
}

void DeviceListHeader::resizeEvent(QResizeEvent* event)
{
    QHeaderView::resizeEvent(event);
    ApplyAutomaticWidths();
}

void DeviceListHeader::ApplyAutomaticWidths()
{
    if (m_mouseHeld) {
        return;
    }
    const int share = width() / kAutoWidthDivisor;
    if (share <= kMinimumColumnWidth) {
        return;
    }
    for (const ColumnSpec& entry : kColumns) {
        if (entry.resizable && ColumnIndex(entry.column) < count()) {
            resizeSection(ColumnIndex(entry.column), share);
        }
    }
}

void DeviceListHeader::mousePressEvent(QMouseEvent* event)
{
    m_mouseHeld = true;
    QHeaderView::mousePressEvent(event);
}

void DeviceListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    m_mouseHeld = false;
}

void DeviceListHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On the divider of a resizable column the list fits that column to its
    // contents, synchronously, from inside this call.
    m_fitting = true;
    QHeaderView::mouseDoubleClickEvent(event);
    m_fitting = false;
}

void DeviceListHeader::changeEvent(QEvent* event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_theme->RefreshMetrics(palette());
    }
}

void DeviceListHeader::OnSectionResized(int logicalIndex, int oldSize, int newSize)
{
    if (m_restoring || newSize >= kMinimumColumnWidth) {
        return;
    }
    // A fit to short contents stops at the floor. A drag that would make a
    // resizable column narrower than the floor is refused: the column keeps
    // the width it had.
    if (m_fitting || m_mouseHeld) {
        m_restoring = true;
        resizeSection(logicalIndex, m_fitting ? kMinimumColumnWidth : oldSize);
        m_restoring = false;
    }
}

} // namespace ostrell
