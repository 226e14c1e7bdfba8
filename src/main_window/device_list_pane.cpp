#include "main_window/device_list_pane.h"

#include "main_window/device_list_header.h"
#include "main_window/device_row_filter.h"
#include "main_window/device_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace ostrell {

DeviceListPane::DeviceListPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceListPane"));
    m_model = new DeviceTableModel(this);
    m_deviceList = new QTableView(this);
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_header = new DeviceListHeader(m_deviceList);
    m_header->setObjectName(QStringLiteral("deviceListHeader"));
    m_deviceList->setHorizontalHeader(m_header);
    // The filter sits between the rows and the view; it never sorts, so the
    // view shows the rows in the list's own order.
    m_shownRows = new DeviceRowFilter(*m_model, this);
    m_shownRows->setSourceModel(m_model);
    m_deviceList->setModel(m_shownRows);
    m_header->ApplyColumnSettings();
    m_deviceList->verticalHeader()->hide();
    // Report-view rows: one line of text with a small margin.
    m_deviceList->verticalHeader()->setMinimumSectionSize(1);
    m_deviceList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Every row the same height, never measured from its contents: scrolling
    // and sorting stay cheap with thousands of rows.
    m_deviceList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_deviceList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_deviceList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_deviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_deviceList->setShowGrid(true);
    m_deviceList->setWordWrap(false);
    // The mark icon of an IP cell stays small, so that the address beside it
    // still fits the column.
    const int iconSide = std::max(8, fontMetrics().height() - 4);
    m_deviceList->setIconSize(QSize(iconSide, iconSide));
    m_deviceList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_deviceList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        emit rowActivated(index.isValid() ? SourceRow(index) : -1);
    });

    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    m_filterEdit->setClearButtonEnabled(true);
    m_filterEdit->hide();
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_shownRows->SetFilterText(text);
        emit shownRowsChanged();
    });
    // Taken before the window's own Escape, which would close it.
    auto* clearKey = new QShortcut(QKeySequence(Qt::Key_Escape), m_filterEdit, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    connect(clearKey, &QShortcut::activated, this, &DeviceListPane::HideFilter);

    m_noticeLine = new QWidget(this);
    m_noticeLine->setObjectName(QStringLiteral("noticeLine"));
    m_noticeLabel = new QLabel(m_noticeLine);
    m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    m_noticeLabel->setTextFormat(Qt::PlainText);
    m_noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_noticeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_noticeLabel->setPalette(palette);
    m_searchAgainButton = new QPushButton(m_noticeLine);
    m_searchAgainButton->setObjectName(QStringLiteral("searchAgainButton"));
    m_searchAgainButton->setAutoDefault(false);
    connect(m_searchAgainButton, &QPushButton::clicked, this, &DeviceListPane::searchAgainClicked);
    m_diagnoseButton = new QPushButton(m_noticeLine);
    m_diagnoseButton->setObjectName(QStringLiteral("diagnoseButton"));
    m_diagnoseButton->setAutoDefault(false);
    connect(m_diagnoseButton, &QPushButton::clicked, this, &DeviceListPane::diagnoseClicked);
    auto* noticeRow = new QHBoxLayout(m_noticeLine);
    noticeRow->setContentsMargins(m_deviceList->x(), 2, 4, 2);
    noticeRow->addWidget(m_noticeLabel, 1);
    noticeRow->addWidget(m_searchAgainButton);
    noticeRow->addWidget(m_diagnoseButton);
    m_noticeLine->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_filterEdit);
    column->addWidget(m_deviceList, 1);
    column->addWidget(m_noticeLine);

    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_shownRows, signal, this, &DeviceListPane::shownRowsChanged);
    }
    connect(m_shownRows, &QAbstractItemModel::modelReset, this, &DeviceListPane::shownRowsChanged);
}

void DeviceListPane::SortByHeaderClick(int section)
{
    // The header redraws its triangle from the model's new order.
    m_model->SortByHeaderClick(section);
}

int DeviceListPane::SourceRow(const QModelIndex& shownIndex) const
{
    return m_shownRows->mapToSource(shownIndex).row();
}

std::vector<int> DeviceListPane::SelectedSourceRows() const
{
    std::vector<int> rows;
    // The rows come in the selection model's order, which need not be top to bottom; a caller that
    // needs list order must sort them.
    for (const QModelIndex& index : m_deviceList->selectionModel()->selectedRows()) {
        rows.push_back(SourceRow(index));
    }
    return rows;
}

std::vector<const DeviceListEntry*> DeviceListPane::ShownEntries() const
{
    std::vector<const DeviceListEntry*> entries;
    entries.reserve(static_cast<std::size_t>(m_shownRows->rowCount()));
    for (int row = 0; row < m_shownRows->rowCount(); ++row) {
        // If only source rows 2 and 5 pass the filter, shown rows 0 and 1 map to them. The result
        // holds addresses into the list, not copies, so use it before the list changes.
        entries.push_back(&m_model->list().entry(SourceRow(m_shownRows->index(row, 0))));
    }
    return entries;
}

std::optional<FilterCount> DeviceListPane::Filtered() const
{
    // No filter and a filter without matches differ: the first gives nothing, the second a count
    // of 0 out of the model's rows.
    if (m_filterEdit->text().isEmpty()) {
        return std::nullopt;
    }
    return FilterCount{m_shownRows->rowCount(), m_model->rowCount()};
}

void DeviceListPane::ResizeSiteColumn()
{
    constexpr int kSiteColumnWidth = 110;
    if (m_model->siteColumn()) {
        m_deviceList->setColumnWidth(DeviceTableModel::kSiteColumnIndex, kSiteColumnWidth);
    }
}

void DeviceListPane::ShowFilter()
{
    m_filterEdit->show();
    m_filterEdit->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces the previous filter at once.
    m_filterEdit->selectAll();
}

void DeviceListPane::HideFilter()
{
    // Clearing brings the hidden rows back through textChanged. Hiding the field alone would leave
    // the filter working with nothing on screen to show it.
    m_filterEdit->clear();
    m_filterEdit->hide();
    m_deviceList->setFocus();
}

void DeviceListPane::ShowNotice(const QString& text, bool searchAgain, bool diagnose)
{
    m_noticeLabel->setText(text);
    m_searchAgainButton->setVisible(searchAgain);
    m_diagnoseButton->setVisible(diagnose);
    // searchAgain alone does not keep the line open: with empty text and no diagnose, the line
    // hides and its button with it.
    m_noticeLine->setVisible(!text.isEmpty() || diagnose);
}

} // namespace ostrell
