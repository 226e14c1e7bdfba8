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

// Runs once, from the constructor, ahead of SetTabOrder and the connections. Each area's controls
// are made as children of that area and then placed in its grid; the areas are joined at the end.
// A second call would create a second set of controls and point the members at it.
void CDeviceModifyDlg::BuildControls()
{
    // Identity panel: a frame whose inside is painted in the panel colour; the
    // heading and captions stand on that grey, the read-only fields keep their
    // normal look because they paint their own base.
    m_identityFrame = new QGroupBox(this);
    m_identityFrame->setObjectName(QStringLiteral("identityFrame"));
    auto* panel = new QWidget(m_identityFrame);
    panel->setObjectName(QStringLiteral("identityPanel"));
    // A plain child widget does not fill its own background, so the palette colour set below would
    // not appear without this.
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(panelPalette);
    auto* frameLayout = new QVBoxLayout(m_identityFrame);
    // The panel fills the group box up to a narrow margin, 1 at the sides, 6 above and 3 below,
    // which leaves room for the border of the box.
    frameLayout->setContentsMargins(1, 6, 1, 3);
    frameLayout->addWidget(panel);

    m_basicInfoLabel = MakeLabel(panel, "basicInfoLabel");
    m_deviceNameCaption = MakeLabel(panel, "deviceNameCaption");
    m_deviceNameEdit = MakeEdit(panel, "deviceNameEdit", false);
    m_deviceModelCaption = MakeLabel(panel, "deviceModelCaption");
    m_deviceModelEdit = MakeEdit(panel, "deviceModelEdit", false);
    m_serialNumberCaption = MakeLabel(panel, "serialNumberCaption");
    m_serialNumberEdit = MakeEdit(panel, "serialNumberEdit", false);
    m_firmwareCaption = MakeLabel(panel, "firmwareCaption");
    m_firmwareEdit = MakeEdit(panel, "firmwareEdit", false);
    m_releaseDateCaption = MakeLabel(panel, "releaseDateCaption");
    m_releaseDateEdit = MakeEdit(panel, "releaseDateEdit", false);
    m_activatedCaption = MakeLabel(panel, "activatedCaption");
    m_activatedEdit = MakeEdit(panel, "activatedEdit", false);

    auto* panelGrid = new QGridLayout(panel);
    // The heading spans all four columns. Each row below holds two pairs of caption and field, in
    // columns 0 and 1 and in columns 2 and 3.
    panelGrid->addWidget(m_basicInfoLabel, 0, 0, 1, 4);
    AddRow(panelGrid, 1, 0, m_deviceNameCaption, m_deviceNameEdit);
    AddRow(panelGrid, 1, 2, m_deviceModelCaption, m_deviceModelEdit);
    AddRow(panelGrid, 2, 0, m_serialNumberCaption, m_serialNumberEdit);
    AddRow(panelGrid, 2, 2, m_firmwareCaption, m_firmwareEdit);
    AddRow(panelGrid, 3, 0, m_releaseDateCaption, m_releaseDateEdit);
    AddRow(panelGrid, 3, 2, m_activatedCaption, m_activatedEdit);
    panelGrid->setColumnMinimumWidth(1, kFieldWidth);
    panelGrid->setHorizontalSpacing(8);
    // Spare width goes to the two field columns in equal parts, and the captions keep their
    // natural width.
    panelGrid->setColumnStretch(1, 1);
    panelGrid->setColumnStretch(3, 1);

    // Single-device area.
    auto* singleArea = new QGroupBox(this);
    singleArea->setObjectName(QStringLiteral("singleArea"));
    m_singleModeRadio = new QRadioButton(singleArea);
    m_singleModeRadio->setObjectName(QStringLiteral("singleModeRadio"));
    m_dhcpCheck = MakeLeftTextCheck(singleArea, "dhcpCheck");
    m_ipCaption = MakeLabel(singleArea, "ipCaption");
    m_ipEdit = MakeEdit(singleArea, "ipEdit", true);
    m_macCaption = MakeLabel(singleArea, "macCaption");
    // Disabled here and left out of SetSingleFieldsEnabled, so it stays read-only when DHCP is
    // switched off.
    m_macEdit = MakeEdit(singleArea, "macEdit", false);
    m_maskCaption = MakeLabel(singleArea, "maskCaption");
    m_maskEdit = MakeEdit(singleArea, "maskEdit", true);
    m_gatewayCaption = MakeLabel(singleArea, "gatewayCaption");
    m_gatewayEdit = MakeEdit(singleArea, "gatewayEdit", true);
    m_primaryDnsCaption = MakeLabel(singleArea, "primaryDnsCaption");
    m_primaryDnsEdit = MakeEdit(singleArea, "primaryDnsEdit", true);
    m_secondaryDnsCaption = MakeLabel(singleArea, "secondaryDnsCaption");
    m_secondaryDnsEdit = MakeEdit(singleArea, "secondaryDnsEdit", true);

    auto* singleGrid = new QGridLayout(singleArea);
    singleGrid->addWidget(m_singleModeRadio, 0, 0, 1, 2);
    // The box runs right to left, and a plain AlignLeft would be mirrored to the right edge for
    // it; AlignAbsolute keeps it at the left.
    singleGrid->addWidget(m_dhcpCheck, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    AddRow(singleGrid, 2, 0, m_ipCaption, m_ipEdit);
    AddRow(singleGrid, 3, 0, m_macCaption, m_macEdit);
    AddRow(singleGrid, 4, 0, m_maskCaption, m_maskEdit);
    AddRow(singleGrid, 5, 0, m_gatewayCaption, m_gatewayEdit);
    AddRow(singleGrid, 6, 0, m_primaryDnsCaption, m_primaryDnsEdit);
    AddRow(singleGrid, 7, 0, m_secondaryDnsCaption, m_secondaryDnsEdit);
    // Row 8 is empty and lies below the last field, so it takes the spare height and the rows
    // above stay together at the top.
    singleGrid->setRowStretch(8, 1);

    // Batch area.
    auto* batchArea = new QGroupBox(this);
    batchArea->setObjectName(QStringLiteral("batchArea"));
    m_batchModeRadio = new QRadioButton(batchArea);
    m_batchModeRadio->setObjectName(QStringLiteral("batchModeRadio"));
    m_batchDhcpCheck = MakeLeftTextCheck(batchArea, "batchDhcpCheck");
    m_beginCaption = MakeLabel(batchArea, "beginCaption");
    m_beginEdit = MakeEdit(batchArea, "beginEdit", true);
    m_endCaption = MakeLabel(batchArea, "endCaption");
    m_endEdit = MakeEdit(batchArea, "endEdit", true);
    m_batchGatewayCaption = MakeLabel(batchArea, "batchGatewayCaption");
    m_batchGatewayEdit = MakeEdit(batchArea, "batchGatewayEdit", true);

    auto* batchGrid = new QGridLayout(batchArea);
    batchGrid->addWidget(m_batchModeRadio, 0, 0, 1, 2);
    batchGrid->addWidget(m_batchDhcpCheck, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    AddRow(batchGrid, 2, 0, m_beginCaption, m_beginEdit);
    AddRow(batchGrid, 3, 0, m_endCaption, m_endEdit);
    AddRow(batchGrid, 4, 0, m_batchGatewayCaption, m_batchGatewayEdit);
    // Row 5 does the same here, as the batch rows end at 4.
    batchGrid->setRowStretch(5, 1);

    // The two mode buttons sit in different frames but form one group. They
    // are read only when Apply is pressed and are no focus stops.
    m_modeGroup = new QButtonGroup(this);
    // Left to themselves, radio buttons exclude only siblings under the same parent. These two
    // have different parents, so without the group both could be checked at once.
    m_modeGroup->setExclusive(true);
    m_modeGroup->addButton(m_singleModeRadio);
    m_modeGroup->addButton(m_batchModeRadio);
    m_singleModeRadio->setFocusPolicy(Qt::NoFocus);
    m_batchModeRadio->setFocusPolicy(Qt::NoFocus);

    // Credentials.
    m_credentialsGroup = new QGroupBox(this);
    m_credentialsGroup->setObjectName(QStringLiteral("credentialsGroup"));
    m_userNameCaption = MakeLabel(m_credentialsGroup, "userNameCaption");
    m_userNameEdit = MakeEdit(m_credentialsGroup, "userNameEdit", true);
    m_passwordCaption = MakeLabel(m_credentialsGroup, "passwordCaption");
    m_passwordEdit = MakeEdit(m_credentialsGroup, "passwordEdit", true);
    // This masks the display only: the edit still holds the password as text, which is why the
    // destructor wipes it.
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    auto* credentialsGrid = new QGridLayout(m_credentialsGroup);
    AddRow(credentialsGrid, 0, 0, m_userNameCaption, m_userNameEdit);
    AddRow(credentialsGrid, 1, 0, m_passwordCaption, m_passwordEdit);

    // Command row.
    m_factoryResetButton = MakeButton(this, "factoryResetButton");
    m_rebootButton = MakeButton(this, "rebootButton");
    m_previousButton = MakeButton(this, "previousButton");
    // The arrows read the same in every language, so OnLanguageChanged leaves them alone.
    m_previousButton->setText(QStringLiteral("<-"));
    m_counterLabel = MakeLabel(this, "counterLabel");
    m_counterLabel->setAlignment(Qt::AlignCenter);
    m_counterLabel->setMinimumWidth(16);
    // Agrees with m_current starting at 0; ShowDevice rewrites it for each device shown.
    m_counterLabel->setText(QStringLiteral("1"));
    m_nextButton = MakeButton(this, "nextButton");
    m_nextButton->setText(QStringLiteral("->"));
    for (QPushButton* arrow : {m_previousButton, m_nextButton}) {
        arrow->setFixedWidth(28);
    }
    m_applyButton = MakeButton(this, "applyButton");
    // Enter pressed in a field triggers Apply. Push buttons in a dialog are auto-default, so Enter
    // on another focused button presses that button instead.
    m_applyButton->setDefault(true);
    m_exitButton = MakeButton(this, "exitButton");

    // The nested layouts are made without a parent and pass to the layout they are added to, so
    // none of them needs deleting.
    auto* right = new QVBoxLayout;
    // The stretch gives the batch area the height that the credentials do not need, so the right
    // column fills the height of the single-device area.
    right->addWidget(batchArea, 1);
    right->addWidget(m_credentialsGroup);

    auto* middle = new QHBoxLayout;
    middle->addWidget(singleArea);
    middle->addLayout(right);

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_factoryResetButton);
    commands->addWidget(m_rebootButton);
    // Two equal stretches hold the pager between the left and right buttons. They remain when
    // OnInitDialog hides the pager for a single device, so the outer buttons keep to their ends.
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
