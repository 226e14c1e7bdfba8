#include "sites_dialog/sites_dlg.h"

#include "i18n/lang_qt.h"
#include "site_console/console_session.h"
#include "site_words/connection_words.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrell {
namespace {

QString Trimmed(const QLineEdit* field)
{
    return field->text().trimmed();
}

} // namespace

SitesDlg::Services SitesDlg::Services::Real()
{
    return {[](const sites::BrokerUrl& broker, const sites::TlsFiles& tls, std::stop_token stop) {
                return site_console::CheckConnection(broker, tls, site_console::kConnectTimeout,
                                                     stop);
            },
            [](QWidget* parent, const QString& title, const QString& current) {
                return QFileDialog::getOpenFileName(parent, title, current);
            }};
}

SitesDlg::SitesDlg(Services services, const SitesSettings& settings, const QString& passphrase,
                   QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("sitesDialog"));
    const auto field = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_broker = field("sitesBroker", settings.broker);
    m_broker->setPlaceholderText(QStringLiteral("mqtts://broker.example:8883"));
    m_ca = field("sitesCa", settings.caFile);
    m_cert = field("sitesCert", settings.certFile);
    m_key = field("sitesKey", settings.keyFile);
    m_passphrase = field("sitesPassphrase", passphrase);
    m_passphrase->setEchoMode(QLineEdit::Password);
    const auto browse = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_caBrowse = browse("sitesCaBrowse");
    m_certBrowse = browse("sitesCertBrowse");
    m_keyBrowse = browse("sitesKeyBrowse");
    connect(m_caBrowse, &QPushButton::clicked, this, [this] { Browse(m_ca, u"IDS_SITES_CA"); });
    connect(m_certBrowse, &QPushButton::clicked, this,
            [this] { Browse(m_cert, u"IDS_SITES_CERT"); });
    connect(m_keyBrowse, &QPushButton::clicked, this, [this] { Browse(m_key, u"IDS_SITES_KEY"); });

    const auto label = [this](QWidget* buddy) {
        auto* text = new QLabel(this);
        text->setBuddy(buddy);
        return text;
    };
    m_brokerLabel = label(m_broker);
    m_caLabel = label(m_ca);
    m_certLabel = label(m_cert);
    m_keyLabel = label(m_key);
    m_passphraseLabel = label(m_passphrase);
    const auto withButton = [this](QLineEdit* edit, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(m_brokerLabel, m_broker);
    form->addRow(m_caLabel, withButton(m_ca, m_caBrowse));
    form->addRow(m_certLabel, withButton(m_cert, m_certBrowse));
    form->addRow(m_keyLabel, withButton(m_key, m_keyBrowse));
    form->addRow(m_passphraseLabel, m_passphrase);

    m_connect = new QPushButton(this);
    m_connect->setObjectName(QStringLiteral("sitesConnect"));
    connect(m_connect, &QPushButton::clicked, this, &SitesDlg::Connect);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("sitesResult"));
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* connectRow = new QHBoxLayout;
    connectRow->addWidget(m_connect);
    connectRow->addWidget(m_result, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SitesDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(connectRow);
    layout->addStretch(1);
    layout->addWidget(m_buttons);
    resize(560, 280);
    OnLanguageChanged();
}

SitesDlg::~SitesDlg()
{
    // A try still running is stopped (it ends within a tenth of a second,
    // a name being resolved aside); its result is dropped with the dialog's
    // queued calls.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void SitesDlg::OnLanguageChanged()
{
    setWindowTitle(UiText(u"IDS_SITES_TITLE"));
    m_brokerLabel->setText(UiText(u"IDS_SITES_BROKER"));
    m_caLabel->setText(UiText(u"IDS_SITES_CA"));
    m_certLabel->setText(UiText(u"IDS_SITES_CERT"));
    m_keyLabel->setText(UiText(u"IDS_SITES_KEY"));
    m_passphraseLabel->setText(UiText(u"IDS_SITES_PASSPHRASE"));
    for (QPushButton* button : {m_caBrowse, m_certBrowse, m_keyBrowse}) {
        button->setText(UiText(u"IDS_SITES_BROWSE"));
    }
    m_connect->setText(UiText(u"IDS_SITES_CONNECT"));
    ShowResult();
}

SitesSettings SitesDlg::settings() const
{
    return {Trimmed(m_broker), Trimmed(m_ca), Trimmed(m_cert), Trimmed(m_key)};
}

QString SitesDlg::passphrase() const
{
    return m_passphrase->text();
}

QString SitesDlg::resultText() const
{
    return m_result->text();
}

std::optional<sites::BrokerUrl> SitesDlg::ReadBroker(QString& reason) const
{
    const QString typed = Trimmed(m_broker);
    if (typed.isEmpty()) {
        return std::nullopt;
    }
    auto read = sites::ReadBrokerUrl(typed.toStdString(), false);
    if (const auto* error = std::get_if<sites::BrokerUrlError>(&read)) {
        reason = UiText(u"IDS_SITES_BAD_URL").arg(QString::fromStdString(error->reason));
        return std::nullopt;
    }
    return std::get<sites::BrokerUrl>(read);
}

void SitesDlg::Connect()
{
    if (m_connecting || !m_services.check) {
        return;
    }
    m_lastCheck.reset();
    m_lastRefusal.clear();
    const auto broker = ReadBroker(m_lastRefusal);
    if (!broker) {
        if (m_lastRefusal.isEmpty()) {
            m_lastRefusal = UiText(u"IDS_SITES_NO_BROKER");
        }
        ShowResult();
        emit checked();
        return;
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_connecting = true;
    m_lastBroker = *broker;
    const SitesSettings typed = settings();
    sites::TlsFiles tls{typed.caFile.toStdString(), typed.certFile.toStdString(),
                        typed.keyFile.toStdString(), m_passphrase->text().toStdString()};
    ShowResult();
    m_worker = std::jthread([this, check = m_services.check, url = *broker,
                             tls = std::move(tls)](std::stop_token stop) mutable {
        site_console::ConnectionCheck outcome = check(url, tls, stop);
        std::fill(tls.keyPassword.begin(), tls.keyPassword.end(), '\0');
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome)]() mutable {
                m_lastCheck = std::move(outcome);
                m_connecting = false;
                ShowResult();
                emit checked();
            },
            Qt::QueuedConnection);
    });
}

void SitesDlg::accept()
{
    QString reason;
    if (!ReadBroker(reason) && !reason.isEmpty()) {
        m_lastCheck.reset();
        m_lastRefusal = reason;
        ShowResult();
        return;
    }
    QDialog::accept();
}

void SitesDlg::Browse(QLineEdit* field, std::u16string_view titleKey)
{
    if (!m_services.chooseFile) {
        return;
    }
    QString title = UiText(titleKey);
    title.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
    const QString chosen = m_services.chooseFile(this, title, field->text());
    if (!chosen.isEmpty()) {
        field->setText(chosen);
    }
}

void SitesDlg::ShowResult()
{
    m_connect->setEnabled(!m_connecting);
    QString text;
    if (m_connecting) {
        text = UiText(u"IDS_SITES_CONNECTING");
    } else if (m_lastCheck) {
        text = ConnectionCheckText(*m_lastCheck, m_lastBroker);
    } else {
        text = m_lastRefusal;
    }
    m_result->setText(text);
    m_result->setAccessibleDescription(text);
}

} // namespace ostrell
