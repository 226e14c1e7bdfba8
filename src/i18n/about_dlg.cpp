/*
 * Builds the dialog once from nested layouts, leaving the OK button, version line and title
 * without text until OnLanguageChanged fills them. The constructor calls that method for the first
 * texts, and LangSwitch calls it again through the LangTrigger base after each real switch.
 */
#include "i18n/about_dlg.h"

#include "i18n/lang_qt.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrell {
namespace {

constexpr int kIconSize = 32;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_versionLabel(new QLabel(this)), m_okButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The dialog is the parent of each widget and deletes them with itself, so no pointer here
    // needs a delete.
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setPixmap(QIcon(QStringLiteral(":/ostrell/ostrell.png")).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setTextFormat(Qt::PlainText);

    auto* copyright = new QLabel(QStringLiteral("Copyright (C) 2026 Brenmoor"), this);
    copyright->setObjectName(QStringLiteral("copyrightLabel"));
    copyright->setTextFormat(Qt::PlainText);

    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Created without a parent; the layouts get their owner when they are added to the outer
    // layout, which is installed on the dialog.
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_versionLabel);
    texts->addWidget(copyright);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // A fixed frame, as a modal box of its kind.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Registration alone brings no call until a later switch, so the first texts are fetched here,
    // once both widgets exist.
    OnLanguageChanged();
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::OnLanguageChanged()
{
    m_okButton->setText(UiText(u"IDOK"));
    m_versionLabel->setText(UiText(u"IDC_STATIC_VERSION"));
    setWindowTitle(UiText(u"IDS_ABOUT_OSTRELL"));
}

} // namespace ostrell
