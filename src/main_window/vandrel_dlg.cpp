#include "main_window/vandrel_dlg.h"

#include "discovery/search.h"
#include "i18n/about_dlg.h"
#include "i18n/lang_qt.h"
#include "main_window/device_list_header.h"
#include "main_window/device_page_url.h"
#include "main_window/device_table_model.h"
#include "main_window/dialog_units.h"
#include "main_window/interface_list.h"
#include "main_window/search_hand_over.h"
#include "platform/neighbour_cache.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

namespace ostrell {
namespace {

constexpr int kProgressStep = 3;
constexpr int kProgressMaximum = 100;
constexpr int kProgressPeriodMs = 100;
const QColor kBackground(79, 75, 76);

// The template's geometry in dialog units.
constexpr int kTemplateWidth = 528;
constexpr int kTemplateHeight = 270;
constexpr int kTopRowTop = 13;
constexpr int kTopRowHeight = 14;
constexpr int kListTop = 40;
constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 6;
constexpr int kProgressToLabel = 3;
constexpr int kStatusWidth = 73;
constexpr int kLabelToInterfaces = 3;
constexpr int kInterfacesWidth = 107;
constexpr int kInterfacesToSearch = 5;
constexpr int kButtonWidth = 50;
constexpr int kSearchToModify = 5;

QPushButton* MakeButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    // Enter must close the window unless a button has the focus, so no button
    // may take Enter as the dialog's default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CVandrelDlg::Services CVandrelDlg::Services::Real(CDeviceModifyDlg::Services dialogServices)
{
    Services services;
    services.search = [](std::uint8_t* buffer, std::uint32_t* length, const char* localAddress) {
        return SearchDevices(buffer, length, localAddress);
    };
    services.flushNeighbourCache = [] { platform::FlushNeighbourCache(); };
    services.interfaceAddresses = [] { return HostInterfaceAddresses(); };
    services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    services.runModifyDialog = [dialogServices = std::move(dialogServices)](
                                   std::vector<DeviceInfo> devices, QWidget* parent) {
        CDeviceModifyDlg dialog(std::move(devices), dialogServices, parent);
        dialog.exec();
        return dialog.commandSent();
    };
    return services;
}

CVandrelDlg::CVandrelDlg(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)),
      m_handOver(
          SearchHandOver::Create(this, [this](const std::uint8_t* records, std::uint32_t count) {
              OnSearchDone(records, count);
          }))
{
    InitMainWindow();
}

CVandrelDlg::~CVandrelDlg()
{
    // A search still running keeps its thread; its result is dropped from now on.
    m_handOver->Detach();
    StopProgressTimer();
}

void CVandrelDlg::InitMainWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowIcon(QIcon(QStringLiteral(":/ostrell/ostrell.png")));
    m_backgroundBrush = QBrush(kBackground);

    BuildControls();
    BuildMenu();
    SetLanguageChecks(LangIndex());

    FillInterfaceList(*m_interfaceList, m_services.interfaceAddresses());
    OnLanguageChanged();

    // The window starts at the template's size and never gets smaller.
    const DialogUnits units(fontMetrics());
    const QSize initial(units.X(kTemplateWidth),
                        units.Y(kTemplateHeight) + m_menuBar->sizeHint().height());
    setMinimumSize(initial);
    resize(initial);
    // The focus starts on the first control of the tab order.
    m_searchButton->setFocus();
}

void CVandrelDlg::BuildControls()
{
    const DialogUnits units(fontMetrics());

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, kProgressMaximum);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(units.Y(kTopRowHeight));
    // Drawn by us in blue, never in the platform's own progress look.
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid rgb(160, 160, 160); background: white; }"
                       "QProgressBar::chunk { background: rgb(0, 0, 255); }"));

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusBaseWidth = units.X(kStatusWidth);
    m_statusLabel->setFixedWidth(m_statusBaseWidth);
    QPalette labelPalette = m_statusLabel->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(labelPalette);

    m_interfaceList = new QComboBox(this);
    m_interfaceList->setObjectName(QStringLiteral("interfaceList"));
    m_interfaceList->setEditable(false);
    m_interfaceList->setFixedWidth(units.X(kInterfacesWidth));
    m_interfaceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_searchButton = MakeButton(QStringLiteral("searchButton"), this);
    m_searchButton->setFixedWidth(units.X(kButtonWidth));
    m_modifyButton = MakeButton(QStringLiteral("modifyButton"), this);
    m_modifyButton->setFixedWidth(units.X(kButtonWidth));

    m_model = new DeviceTableModel(this);
    m_deviceList = new QTableView(this);
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_header = new DeviceListHeader(m_deviceList);
    m_header->setObjectName(QStringLiteral("deviceListHeader"));
    m_deviceList->setHorizontalHeader(m_header);
    m_deviceList->setModel(m_model);
    m_header->ApplyColumnSettings();
    m_header->ShowSortOf(m_model->list().sortState());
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
    m_deviceList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Top row: the bar takes the growth, the rest keep their size at the right.
    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(units.X(kLeftMargin), units.Y(kTopRowTop), units.X(kRightMargin),
                               units.Y(kListTop - kTopRowTop - kTopRowHeight));
    topRow->setSpacing(0);
    topRow->addWidget(m_progressBar, 1);
    topRow->addSpacing(units.X(kProgressToLabel));
    topRow->addWidget(m_statusLabel);
    topRow->addSpacing(units.X(kLabelToInterfaces));
    topRow->addWidget(m_interfaceList);
    topRow->addSpacing(units.X(kInterfacesToSearch));
    topRow->addWidget(m_searchButton);
    topRow->addSpacing(units.X(kSearchToModify));
    topRow->addWidget(m_modifyButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(topRow);
    layout->addWidget(m_deviceList, 1);

    // The template's tab order.
    setTabOrder(m_searchButton, m_modifyButton);
    setTabOrder(m_modifyButton, m_deviceList);
    setTabOrder(m_deviceList, m_interfaceList);

    connect(m_searchButton, &QPushButton::clicked, this, &CVandrelDlg::OnSearchClicked);
    connect(m_modifyButton, &QPushButton::clicked, this, &CVandrelDlg::OnModifyClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, &CVandrelDlg::OnColumnClick);
    connect(m_deviceList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        OpenDevicePage(index.isValid() ? index.row() : -1);
    });
}

void CVandrelDlg::BuildMenu()
{
    // Linux gives a program no window system menu to extend; the language
    // entries and the About item live in a menu bar of the window instead.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_menuBar->setNativeMenuBar(false);

    m_languageMenu = m_menuBar->addMenu(QString());
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    // These two names are never translated.
    m_chineseAction = m_languageMenu->addAction(QStringLiteral("简体中文"));
    m_chineseAction->setObjectName(QStringLiteral("chineseAction"));
    m_chineseAction->setCheckable(true);
    m_chineseAction->setChecked(true);
    m_englishAction = m_languageMenu->addAction(QStringLiteral("English"));
    m_englishAction->setObjectName(QStringLiteral("englishAction"));
    m_englishAction->setCheckable(true);

    m_aboutAction = m_menuBar->addAction(QString());
    m_aboutAction->setObjectName(QStringLiteral("aboutAction"));

    layout()->setMenuBar(m_menuBar);

    connect(m_chineseAction, &QAction::triggered, this, [this] { OnLanguageMenu(0); });
    connect(m_englishAction, &QAction::triggered, this, [this] { OnLanguageMenu(1); });
    connect(m_aboutAction, &QAction::triggered, this, &CVandrelDlg::OnAboutMenu);
}

void CVandrelDlg::SetLanguageChecks(int languageIndex)
{
    if (languageIndex == 0 || languageIndex == 1) {
        m_chineseAction->setChecked(languageIndex == 0);
        m_englishAction->setChecked(languageIndex == 1);
    }
}

void CVandrelDlg::OnLanguageMenu(int languageIndex)
{
    if (m_services.storeLanguage) {
        m_services.storeLanguage(languageIndex);
    }
    LangSwitch(languageIndex);
    SetLanguageChecks(languageIndex);
}

void CVandrelDlg::OnAboutMenu()
{
    CAboutDlg about(this);
    about.exec();
}

void CVandrelDlg::OnLanguageChanged()
{
    m_languageMenu->setTitle(UiText(u"IDS_LANGUAGE"));
    m_aboutAction->setText(UiText(u"IDS_ABOUTBOX"));

    m_searchButton->setText(UiText(u"IDC_BTN_SEARCH"));
    m_modifyButton->setText(UiText(u"IDC_BTN_MODIFY"));
    setWindowTitle(UiText(u"IDS_OSTRELL"));

    if (!m_statusLabel->text().isEmpty()) {
        if (!m_searchButton->isEnabled()) {
            m_statusLabel->setText(UiText(u"IDS_SEARCHING"));
        } else if (m_foundCount == 0) {
            m_statusLabel->setText(UiText(u"IDS_NOT_FOUND_DEVICE"));
        } else {
            m_statusLabel->setText(FoundCountText());
        }
    }
    FitStatusLabel();

    RelabelInterfaceList(*m_interfaceList);
    m_model->RelabelHeaders();
}

// The template's width cuts "Searching for device..." in English; widen the
// label to the longest text it usually shows in this language so none is cut,
// and further while it shows the longer notice of a search that filled its
// bound.
void CVandrelDlg::FitStatusLabel()
{
    const QFontMetrics metrics(m_statusLabel->font());
    const QString texts[] = {
        UiText(u"IDS_SEARCHING"), UiText(u"IDS_NOT_FOUND_DEVICE"),
        QStringLiteral("%1 %2").arg(m_services.searchRecordBound).arg(UiText(u"IDS_FOUND_DEVICE")),
        m_statusLabel->text()};
    int width = m_statusBaseWidth;
    for (const QString& text : texts) {
        width = std::max(width, metrics.horizontalAdvance(text) + metrics.averageCharWidth());
    }
    m_statusLabel->setFixedWidth(width);
}

QString CVandrelDlg::FoundCountText() const
{
    if (m_searchFilledBound) {
        return UiText(u"IDS_FOUND_DEVICE_LIMIT").arg(m_foundCount);
    }
    return QStringLiteral("%1 %2").arg(m_foundCount).arg(UiText(u"IDS_FOUND_DEVICE"));
}

void CVandrelDlg::OnSearchClicked()
{
    if (m_searching) {
        // One search at a time: this one starts when the running one ends.
        m_searchPending = true;
        return;
    }
    m_searchButton->setEnabled(false);
    m_progressBar->setValue(0);
    m_timerId = startTimer(kProgressPeriodMs);
    m_statusLabel->setText(UiText(u"IDS_SEARCHING"));
    FitStatusLabel();
    m_deviceList->clearSelection();
    m_services.flushNeighbourCache();
    m_model->list().BeginSearch();
    m_localAddress = SelectedInterfaceAddress(*m_interfaceList);

    m_searching = StartSearchWorker(m_handOver, m_services.search, m_localAddress,
                                    m_services.searchRecordBound);
    if (!m_searching) {
        StopProgressTimer();
        m_searchButton->setEnabled(true);
        m_deviceList->viewport()->update();
    }
}

void CVandrelDlg::StopProgressTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void CVandrelDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        OnProgressTick();
        return;
    }
    QDialog::timerEvent(event);
}

void CVandrelDlg::OnProgressTick()
{
    // Past the maximum the bar starts again from the beginning.
    int position = m_progressBar->value() + kProgressStep;
    if (position > kProgressMaximum) {
        position %= kProgressMaximum;
    }
    m_progressBar->setValue(position);
}

void CVandrelDlg::OnSearchDone(const std::uint8_t* records, std::uint32_t count)
{
    StopProgressTimer();
    m_progressBar->setValue(kProgressMaximum);
    m_searchButton->setEnabled(true);
    m_searching = false;
    m_foundCount = count;
    m_searchFilledBound = records != nullptr && count >= m_services.searchRecordBound;
    if (count >= 1 && records != nullptr) {
        m_model->list().MergeRecords({records, std::size_t{count} * kDeviceInfoSize},
                                     m_successfulSearches > 0);
        m_statusLabel->setText(FoundCountText());
        ++m_successfulSearches;
    } else {
        m_foundCount = 0;
        m_statusLabel->setText(UiText(u"IDS_NOT_FOUND_DEVICE"));
    }
    FitStatusLabel();
    m_deviceList->viewport()->update();
    emit searchFinished();

    if (m_searchPending) {
        m_searchPending = false;
        QTimer::singleShot(0, this, &CVandrelDlg::OnSearchClicked);
    }
}

void CVandrelDlg::OnColumnClick(int section)
{
    if (const std::optional<Column> column = ColumnAt(section)) {
        m_model->list().SortByHeaderClick(*column);
        m_header->UpdateSortTriangle();
        ApplyRowColours();
    }
}

void CVandrelDlg::ApplyRowColours()
{
    m_model->RefreshRowColours();
}

void CVandrelDlg::OpenDevicePage(int row)
{
    const DeviceList& list = m_model->list();
    if (row < 0 || row >= list.rowCount() || list.state(row) == RowState::Stale) {
        return;
    }
    // The address and port are the device's own words: only a plain IPv4
    // address and a port number make a page address.
    const std::optional<std::string> url =
        DevicePageUrl(list.cell(row, Column::IpAddress), list.cell(row, Column::WebPort));
    if (url) {
        m_services.openUrl(QUrl(QString::fromStdString(*url), QUrl::StrictMode));
    }
}

std::vector<DeviceInfo> CVandrelDlg::SelectedModifiableDevices() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_deviceList->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    return m_model->list().ModifiableDevices(rows);
}

void CVandrelDlg::OnModifyClicked()
{
    std::vector<DeviceInfo> devices = SelectedModifiableDevices();
    if (devices.empty()) {
        return;
    }
    if (m_services.runModifyDialog(std::move(devices), this)) {
        OnSearchClicked();
    }
}

void CVandrelDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter presses the button that has the focus and otherwise closes the
        // window, as the dialog's default OK does.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVandrelDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundBrush);
    QDialog::paintEvent(event);
}

} // namespace ostrell
