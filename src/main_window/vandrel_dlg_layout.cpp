// The main window's controls and their arrangement in the template's
// geometry, the menu bar with the language entries and the About item, and
// the window's starting size.
#include "gui_common/dialog_units.h"
#include "gui_common/flat_button.h"
#include "i18n/lang_table.h"
#include "main_window/device_list_header.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ostrell {
namespace {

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
    // Flat over the window's background, as the template draws them.
    auto* button = new FlatButton(parent);
    button->setObjectName(objectName);
    // Enter must close the window unless a button has the focus, so no button
    // may take Enter as the dialog's default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

void CVandrelDlg::ApplyTemplateSize()
{
    // The window starts at the template's size and never gets smaller.
    const DialogUnits units(fontMetrics());
    const QSize initial(units.X(kTemplateWidth),
                        units.Y(kTemplateHeight) + m_menuBar->sizeHint().height());
    setMinimumSize(initial);
    resize(initial);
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

    m_listPane = new DeviceListPane(this);
    m_model = &m_listPane->model();
    m_deviceList = m_listPane->table();
    m_header = m_listPane->header();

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
    layout->addWidget(m_listPane, 1);

    // The template's tab order.
    setTabOrder(m_searchButton, m_modifyButton);
    setTabOrder(m_modifyButton, m_deviceList);
    setTabOrder(m_deviceList, m_interfaceList);

    connect(m_searchButton, &QPushButton::clicked, this, &CVandrelDlg::OnSearchClicked);
    connect(m_modifyButton, &QPushButton::clicked, this, &CVandrelDlg::OnModifyClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, &CVandrelDlg::OnColumnClick);
    connect(m_listPane, &DeviceListPane::rowActivated, this, &CVandrelDlg::OpenDevicePage);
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

    connect(m_chineseAction, &QAction::triggered, this,
            [this] { OnLanguageMenu(kLanguageSimplifiedChinese); });
    connect(m_englishAction, &QAction::triggered, this,
            [this] { OnLanguageMenu(kLanguageEnglish); });
    connect(m_aboutAction, &QAction::triggered, this, &CVandrelDlg::OnAboutMenu);
}

void CVandrelDlg::SetLanguageChecks(int languageIndex)
{
    if (languageIndex == kLanguageSimplifiedChinese || languageIndex == kLanguageEnglish) {
        m_chineseAction->setChecked(languageIndex == kLanguageSimplifiedChinese);
        m_englishAction->setChecked(languageIndex == kLanguageEnglish);
    }
}

} // namespace ostrell
