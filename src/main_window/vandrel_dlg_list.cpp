// The main window's List menu and what it shows: the export of the shown
// rows, the filter field above the list, the notice line below it (the
// filter's count, and whether the changes sent from the configuration
// dialog took), the F5 key, the remembered interface and the names screen
// readers announce.
#include "device_export/device_record.h"
#include "device_list/notice_text.h"
#include "gui_common/message_box.h"
#include "i18n/lang_qt.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "main_window/interface_list.h"
#include "main_window/list_export.h"
#include "main_window/sent_change_follower.h"
#include "main_window/vandrel_dlg.h"
#include "platform/ipv4_text.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ostrell {

void CVandrelDlg::BuildListTools()
{
    // Beside the language menu, before the About item.
    m_listMenu = new QMenu(m_menuBar);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    m_menuBar->insertMenu(m_aboutAction, m_listMenu);
    m_exportAction = m_listMenu->addAction(QString());
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    m_exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_filterAction = m_listMenu->addAction(QString());
    m_filterAction->setObjectName(QStringLiteral("filterAction"));
    m_filterAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_listMenu->addSeparator();
    // Says why Apply plan… is off while "All sites" is chosen.
    m_listMenu->setToolTipsVisible(true);
    m_planAction = m_listMenu->addAction(QString());
    m_planAction->setObjectName(QStringLiteral("planAction"));
    // The window holds them too, so the keys work while the menu is closed.
    addAction(m_exportAction);
    addAction(m_filterAction);
    connect(m_exportAction, &QAction::triggered, this, &CVandrelDlg::OnExportMenu);
    connect(m_filterAction, &QAction::triggered, this, &CVandrelDlg::ShowFilter);
    connect(m_planAction, &QAction::triggered, this, &CVandrelDlg::OnPlanMenu);
    m_subnetAction = m_listMenu->addAction(QString());
    m_subnetAction->setObjectName(QStringLiteral("subnetAction"));
    m_subnetAction->setVisible(static_cast<bool>(m_services.askSubnets));
    connect(m_subnetAction, &QAction::triggered, this, &CVandrelDlg::OnSearchSubnetMenu);
    m_diagnoseAction = m_listMenu->addAction(QString());
    m_diagnoseAction->setObjectName(QStringLiteral("diagnoseAction"));
    m_diagnoseAction->setVisible(static_cast<bool>(m_services.runDiagnoseDialog));
    connect(m_diagnoseAction, &QAction::triggered, this, &CVandrelDlg::OnDiagnoseMenu);

    auto* searchKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // As the button: nothing while a search runs.
    connect(searchKey, &QShortcut::activated, m_searchButton, &QPushButton::click);

    connect(m_listPane, &DeviceListPane::shownRowsChanged, this, &CVandrelDlg::ShowNotice);
    connect(m_listPane, &DeviceListPane::searchAgainClicked, m_searchButton, &QPushButton::click);
    connect(m_listPane, &DeviceListPane::diagnoseClicked, this, &CVandrelDlg::OnDiagnoseMenu);
    setTabOrder(m_deviceList, m_listPane->filterEdit());
}

void CVandrelDlg::RelabelListTools()
{
    m_listMenu->setTitle(UiText(u"IDS_LIST_MENU"));
    m_exportAction->setText(UiText(u"IDS_EXPORT"));
    m_filterAction->setText(UiText(u"IDS_FILTER"));
    m_planAction->setText(UiText(u"IDS_APPLY_PLAN"));
    m_diagnoseAction->setText(UiText(u"IDS_DIAGNOSE"));
    m_subnetAction->setText(UiText(u"IDS_SEARCH_SUBNET"));
    if (m_sitesAction != nullptr) {
        m_sitesAction->setText(UiText(u"IDS_SITES_MENU"));
    }
    m_listPane->diagnoseButton()->setText(UiText(u"IDS_DIAGNOSE"));
    m_listPane->searchAgainButton()->setText(UiText(u"IDS_SEARCH_AGAIN"));

    m_deviceList->setAccessibleName(UiText(u"IDS_ACC_DEVICE_LIST"));
    m_progressBar->setAccessibleName(UiText(u"IDS_ACC_PROGRESS"));
    // A label's accessible name is what a screen reader reads: the status
    // label and the notice line keep none of their own, so the name is the
    // text they show (QLabel announces each change of it), and what they are
    // goes in the description.
    m_statusLabel->setAccessibleDescription(UiText(u"IDS_ACC_STATUS"));
    // Read where the platform names a combo box by its name (Windows); on
    // Linux a screen reader says the chosen entry, "Interface N: address".
    m_interfaceList->setAccessibleName(UiText(u"IDS_INTERFACE"));
    m_listPane->filterEdit()->setAccessibleName(UiText(u"IDS_ACC_FILTER"));
    m_listPane->filterEdit()->setPlaceholderText(UiText(u"IDS_FILTER"));
    m_listPane->noticeLabel()->setAccessibleDescription(UiText(u"IDS_ACC_NOTICE"));
    ShowChanges();
}

void CVandrelDlg::SelectStoredInterface()
{
    // An address no entry has any more (another network) leaves the first.
    if (m_services.storedInterface) {
        SelectInterfaceAddress(*m_interfaceList, m_services.storedInterface());
    }
}

std::vector<DeviceInfo> CVandrelDlg::ShownDevices() const
{
    std::vector<DeviceInfo> devices;
    for (const DeviceListEntry* entry : m_listPane->ShownEntries()) {
        devices.push_back(entry->device);
    }
    return devices;
}

void CVandrelDlg::OnExportMenu()
{
    const QString path = m_services.chooseExportPath(this);
    if (path.isEmpty()) {
        return;
    }
    // Each row as the command-line tool writes a device, with where it
    // answered and its marks.
    std::vector<DeviceRecord> records;
    std::vector<std::string> sites;
    for (const DeviceListEntry* entry : m_listPane->ShownEntries()) {
        if (showingSites()) {
            sites.push_back(entry->site);
        }
        DeviceRecord& record = records.emplace_back(MakeDeviceRecord(entry->device));
        if (entry->arrival.Known()) {
            record.interfaceAddress = platform::Ipv4Text(entry->arrival.localAddress);
        }
        record.marks = entry->marks;
    }
    if (const std::optional<QString> reason = ExportList(path, records, sites)) {
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_ERROR"),
                           UiText(u"IDS_EXPORT_FAILED").arg(path, *reason)});
    }
}

void CVandrelDlg::ShowFilter()
{
    m_listPane->ShowFilter();
}

void CVandrelDlg::HideFilter()
{
    m_listPane->HideFilter();
}

void CVandrelDlg::ShowChanges()
{
    // Never from ShowNotice: that runs while the filter changes its rows.
    m_sentChanges->MarkRows();
    ShowNotice();
}

void CVandrelDlg::ShowNotice()
{
    NoticeState state;
    state.filter = m_listPane->Filtered();
    m_sentChanges->AddToNotice(state);
    // Offered, not opened: a search that found nothing may have a cause on this host.
    const bool offerDiagnosis = m_services.runDiagnoseDialog &&
                                m_status.phase == SearchPhase::Finished && m_status.found == 0;
    QString notice = QString::fromStdString(NoticeText(state));
    if (showingSites() && !m_siteNotice.empty()) {
        const QString answers = SiteNoticeText();
        notice = notice.isEmpty() ? answers : notice + QLatin1Char('\n') + answers;
    }
    m_listPane->ShowNotice(notice, !state.waiting.empty(), offerDiagnosis && !showingSites());
}

} // namespace ostrell
