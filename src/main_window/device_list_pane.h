// The device list pane below the search bar: the filter field, the table
// with its themed header over DeviceTableModel, and the notice line. A header
// click sorts through the model, whose order the header shows; what the
// notice line says and what Search again does are the window's business.
#pragma once

#include "device_list/device_list_entry.h"
#include "device_list/notice_text.h"

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ostrell {

class DeviceListHeader;
class DeviceRowFilter;
class DeviceTableModel;

class DeviceListPane : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceListPane(QWidget* parent = nullptr);

    QTableView* table() const { return m_deviceList; }
    DeviceListHeader* header() const { return m_header; }
    DeviceTableModel& model() const { return *m_model; }
    QLineEdit* filterEdit() const { return m_filterEdit; }

    // A click on a column header: sorts by its column in the direction the
    // list's click rule chooses.
    void SortByHeaderClick(int section);

    // Source rows of the device list model for rows of the view.
    int SourceRow(const QModelIndex& shownIndex) const;
    std::vector<int> SelectedSourceRows() const;
    // The entries of the rows the filter shows, top first.
    std::vector<const DeviceListEntry*> ShownEntries() const;
    // The filter's count when a filter is typed, else nothing.
    std::optional<FilterCount> Filtered() const;

    // Gives the Site column its width while the model shows it.
    void ResizeSiteColumn();
    void ShowFilter();
    void HideFilter();
    // Empty text hides the notice line unless `diagnose` offers the Diagnose
    // button; Search again shows only with `searchAgain`.
    void ShowNotice(const QString& text, bool searchAgain, bool diagnose = false);
    QPushButton* searchAgainButton() const { return m_searchAgainButton; }
    QPushButton* diagnoseButton() const { return m_diagnoseButton; }
    QLabel* noticeLabel() const { return m_noticeLabel; }

signals:
    // The filter's text or the rows it lets through changed.
    void shownRowsChanged();
    // Search again on the notice line.
    void searchAgainClicked();
    // Diagnose... on the notice line.
    void diagnoseClicked();
    void rowActivated(int sourceRow);

private:
    DeviceTableModel* m_model = nullptr;
    QTableView* m_deviceList = nullptr;
    DeviceListHeader* m_header = nullptr;
    DeviceRowFilter* m_shownRows = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QWidget* m_noticeLine = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QPushButton* m_searchAgainButton = nullptr;
    QPushButton* m_diagnoseButton = nullptr;
};

} // namespace ostrell
