// The controls of the configuration dialog and their arrangement: identity
// panel across the top, single-device area bottom left, batch area and
// credentials on the right, command buttons in the bottom row.
#include "config_dialog/device_modify_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

namespace ostrell {
namespace {

// The panel colour of the identity area, RGB(207, 205, 205).
const QColor kPanelColour(207, 205, 205);

// Shared by MakeEdit and the identity grid, so the minimum width of a column and the width of its
// field stay equal.
constexpr int kFieldWidth = 150;

// As in the other Make helpers, the parent owns the new widget, so the dialog holds plain pointers
// and deletes none of them. The text is left empty for OnLanguageChanged or ShowDevice to fill.
QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // By default QLabel guesses whether a text is rich text; plain format shows characters such as
    // < and & as they stand.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// `enabled` sets the starting state only. The identity fields and the MAC field are made with
// false and serve for display; the address fields are made with true and are switched later by the
// DHCP handlers.
QLineEdit* MakeEdit(QWidget* parent, const char* name, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(kFieldWidth);
    edit->setEnabled(enabled);
    return edit;
}

QCheckBox* MakeLeftTextCheck(QWidget* parent, const char* name)
{
    auto* check = new QCheckBox(parent);
    check->setObjectName(QString::fromLatin1(name));
    // The text stands left of the box.
    check->setLayoutDirection(Qt::RightToLeft);
    return check;
}

// The caption comes from OnLanguageChanged, except for the two arrows, which BuildControls labels
// itself.
QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Fills two adjoining columns: column 2 puts the caption in 2 and the field in 3. SetCaption
// follows the buddy link to give the field its accessible name, so a pair placed without AddRow
// would leave its field unnamed.
void AddRow(QGridLayout* grid, int row, int column, QLabel* caption, QLineEdit* edit)
{
    // The caption names its field, for focus and for screen readers.
    caption->setBuddy(edit);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1);
}

} // namespace

// The captioned fields of the dialog, area by area in the order they are made
// (which is the order of each area's children): caption and edit (object
// names "<name>Caption" and "<name>Edit"), their row and column in the area's
// grid, and whether the user may edit the field.
struct DeviceModifyControls
{
    enum class Area
    {
        Identity,
        Single,
        Batch,
        Credentials
    };

    struct Field
    {
        Area area;
        QLabel* CDeviceModifyDlg::*caption;
        QLineEdit* CDeviceModifyDlg::*edit;
        const char* name;
        int row;
        int column;
        bool editable;
    };

    using D = CDeviceModifyDlg;
    static constexpr Field kFields[] = {
        {Area::Identity, &D::m_deviceNameCaption, &D::m_deviceNameEdit, "deviceName", 1, 0, false},
        {Area::Identity, &D::m_deviceModelCaption, &D::m_deviceModelEdit, "deviceModel", 1, 2,
         false},
        {Area::Identity, &D::m_serialNumberCaption, &D::m_serialNumberEdit, "serialNumber", 2, 0,
         false},
        {Area::Identity, &D::m_firmwareCaption, &D::m_firmwareEdit, "firmware", 2, 2, false},
        {Area::Identity, &D::m_releaseDateCaption, &D::m_releaseDateEdit, "releaseDate", 3, 0,
         false},
        {Area::Identity, &D::m_activatedCaption, &D::m_activatedEdit, "activated", 3, 2, false},
        {Area::Single, &D::m_ipCaption, &D::m_ipEdit, "ip", 2, 0, true},
        {Area::Single, &D::m_macCaption, &D::m_macEdit, "mac", 3, 0, false},
        {Area::Single, &D::m_maskCaption, &D::m_maskEdit, "mask", 4, 0, true},
        {Area::Single, &D::m_gatewayCaption, &D::m_gatewayEdit, "gateway", 5, 0, true},
        {Area::Single, &D::m_primaryDnsCaption, &D::m_primaryDnsEdit, "primaryDns", 6, 0, true},
        {Area::Single, &D::m_secondaryDnsCaption, &D::m_secondaryDnsEdit, "secondaryDns", 7, 0,
         true},
        {Area::Batch, &D::m_beginCaption, &D::m_beginEdit, "begin", 2, 0, true},
        {Area::Batch, &D::m_endCaption, &D::m_endEdit, "end", 3, 0, true},
        {Area::Batch, &D::m_batchGatewayCaption, &D::m_batchGatewayEdit, "batchGateway", 4, 0,
         true},
        {Area::Credentials, &D::m_userNameCaption, &D::m_userNameEdit, "userName", 0, 0, true},
        {Area::Credentials, &D::m_passwordCaption, &D::m_passwordEdit, "password", 1, 0, true},
    };

    // Makes the fields of `area` on `widget`, in the table's order, and places
    // them in its grid.
    static void AddFields(D& dialog, Area area, QWidget* widget, QGridLayout* grid)
    {
        for (const Field& field : kFields) {
            if (field.area != area) {
                continue;
            }
            const std::string name = field.name;
            QLabel* caption = MakeLabel(widget, (name + "Caption").c_str());
            QLineEdit* edit = MakeEdit(widget, (name + "Edit").c_str(), field.editable);
            dialog.*field.caption = caption;
            dialog.*field.edit = edit;
            AddRow(grid, field.row, field.column, caption, edit);
        }
    }
};

void CDeviceModifyDlg::BuildControls()
{
    using Area = DeviceModifyControls::Area;
    // Identity panel: a frame whose inside is painted in the panel colour; the
    // heading and captions stand on that grey, the read-only fields keep their
    // normal look because they paint their own base.
    m_identityFrame = new QGroupBox(this);
    m_identityFrame->setObjectName(QStringLiteral("identityFrame"));
    auto* panel = new QWidget(m_identityFrame);
    panel->setObjectName(QStringLiteral("identityPanel"));
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(panelPalette);
    auto* frameLayout = new QVBoxLayout(m_identityFrame);
    frameLayout->setContentsMargins(1, 6, 1, 3);
    frameLayout->addWidget(panel);

    m_basicInfoLabel = MakeLabel(panel, "basicInfoLabel");
    // The grid is set on the panel once its controls exist, so that they come
    // first among the panel's children, as they were made.
    auto* panelGrid = new QGridLayout;
    panelGrid->addWidget(m_basicInfoLabel, 0, 0, 1, 4);
    DeviceModifyControls::AddFields(*this, Area::Identity, panel, panelGrid);
    panel->setLayout(panelGrid);
    panelGrid->setColumnMinimumWidth(1, kFieldWidth);
    panelGrid->setHorizontalSpacing(8);
    panelGrid->setColumnStretch(1, 1);
    panelGrid->setColumnStretch(3, 1);

    // Single-device area.
    auto* singleArea = new QGroupBox(this);
    singleArea->setObjectName(QStringLiteral("singleArea"));
    m_singleModeRadio = new QRadioButton(singleArea);
    m_singleModeRadio->setObjectName(QStringLiteral("singleModeRadio"));
    m_dhcpCheck = MakeLeftTextCheck(singleArea, "dhcpCheck");
    auto* singleGrid = new QGridLayout;
    singleGrid->addWidget(m_singleModeRadio, 0, 0, 1, 2);
    singleGrid->addWidget(m_dhcpCheck, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    DeviceModifyControls::AddFields(*this, Area::Single, singleArea, singleGrid);
    singleArea->setLayout(singleGrid);
    singleGrid->setRowStretch(8, 1);

    // Batch area.
    auto* batchArea = new QGroupBox(this);
    batchArea->setObjectName(QStringLiteral("batchArea"));
    m_batchModeRadio = new QRadioButton(batchArea);
    m_batchModeRadio->setObjectName(QStringLiteral("batchModeRadio"));
    m_batchDhcpCheck = MakeLeftTextCheck(batchArea, "batchDhcpCheck");
    auto* batchGrid = new QGridLayout;
    batchGrid->addWidget(m_batchModeRadio, 0, 0, 1, 2);
    batchGrid->addWidget(m_batchDhcpCheck, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    DeviceModifyControls::AddFields(*this, Area::Batch, batchArea, batchGrid);
    batchArea->setLayout(batchGrid);
    batchGrid->setRowStretch(5, 1);

    // The two mode buttons sit in different frames but form one group. They
    // are read only when Apply is pressed and are no focus stops.
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    m_modeGroup->addButton(m_singleModeRadio);
    m_modeGroup->addButton(m_batchModeRadio);
    m_singleModeRadio->setFocusPolicy(Qt::NoFocus);
    m_batchModeRadio->setFocusPolicy(Qt::NoFocus);

    // Credentials.
    m_credentialsGroup = new QGroupBox(this);
    m_credentialsGroup->setObjectName(QStringLiteral("credentialsGroup"));
    auto* credentialsGrid = new QGridLayout;
    DeviceModifyControls::AddFields(*this, Area::Credentials, m_credentialsGroup, credentialsGrid);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_credentialsGroup->setLayout(credentialsGrid);

    // Command row.
    m_factoryResetButton = MakeButton(this, "factoryResetButton");
    m_rebootButton = MakeButton(this, "rebootButton");
    m_previousButton = MakeButton(this, "previousButton");
    m_previousButton->setText(QStringLiteral("<-"));
    m_counterLabel = MakeLabel(this, "counterLabel");
    m_counterLabel->setAlignment(Qt::AlignCenter);
    m_counterLabel->setMinimumWidth(16);
    m_counterLabel->setText(QStringLiteral("1"));
    m_nextButton = MakeButton(this, "nextButton");
    m_nextButton->setText(QStringLiteral("->"));
    for (QPushButton* arrow : {m_previousButton, m_nextButton}) {
        arrow->setFixedWidth(28);
    }
    m_applyButton = MakeButton(this, "applyButton");
    m_applyButton->setDefault(true);
    m_exitButton = MakeButton(this, "exitButton");

    auto* right = new QVBoxLayout;
    right->addWidget(batchArea, 1);
    right->addWidget(m_credentialsGroup);

    auto* middle = new QHBoxLayout;
    middle->addWidget(singleArea);
    middle->addLayout(right);

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_factoryResetButton);
    commands->addWidget(m_rebootButton);
    commands->addStretch(1);
    commands->addWidget(m_previousButton);
    commands->addWidget(m_counterLabel);
    commands->addWidget(m_nextButton);
    commands->addStretch(1);
    commands->addWidget(m_applyButton);
    commands->addWidget(m_exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_identityFrame);
    layout->addLayout(middle);
    layout->addLayout(commands);
    // Fixed size: the template has no resizing frame.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDeviceModifyDlg::SetTabOrder()
{
    // The mode radios are missing on purpose, since they take no focus. A new control that should
    // be reached in this order needs a place in the list.
    QWidget* const chain[] = {m_dhcpCheck,          m_ipEdit,         m_maskEdit,
                              m_gatewayEdit,        m_primaryDnsEdit, m_secondaryDnsEdit,
                              m_batchDhcpCheck,     m_beginEdit,      m_endEdit,
                              m_batchGatewayEdit,   m_userNameEdit,   m_passwordEdit,
                              m_factoryResetButton, m_rebootButton,   m_previousButton,
                              m_nextButton,         m_applyButton,    m_exitButton};
    // Each call places the second widget after the first, so the pairs must run from front to
    // back: 18 controls give 17 calls, i from 1 to 17. Tab skips disabled and hidden controls but
    // they keep their place, so switching DHCP or hiding the arrows needs no new order.
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
}

} // namespace ostrell
