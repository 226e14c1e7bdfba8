#include "diagnose_dialog/diagnose_dlg.h"

#include "diagnosis/run_diagnosis.h"
#include "diagnosis/verdict_words.h"
#include "gui_common/message_box.h"
#include "i18n/lang_qt.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrell {

DiagnoseDlg::Services
DiagnoseDlg::Services::Real(std::function<SearchResult(const SearchRequest&)> search,
                            std::uint32_t windowMs)
{
    // The host is built once and kept in the function, so each run, the first and the repeated
    // ones, uses the same one.
    return {
        [host = diagnosis::DiagnosisHost::Real(std::move(search)), windowMs](std::stop_token stop) {
            return diagnosis::Diagnose(host, windowMs, std::move(stop));
        }};
}

DiagnoseDlg::DiagnoseDlg(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("diagnoseDialog"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("diagnoseStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("diagnoseReport"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_runAgain = new QPushButton(this);
    m_runAgain->setObjectName(QStringLiteral("diagnoseRunAgain"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttons->addButton(m_runAgain, QDialogButtonBox::ActionRole);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_runAgain, &QPushButton::clicked, this, &DiagnoseDlg::Run);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_report, 1);
    layout->addWidget(m_buttons);
    resize(640, 420);
    // Both calls write to the widgets, so they come after all of them exist.
    OnLanguageChanged();
    Run();
}

DiagnoseDlg::~DiagnoseDlg()
{
    // A result still on its way is dropped with the dialog's queued calls.
    m_runner.Stop();
}

void DiagnoseDlg::Run()
{
    if (m_running || !m_services.diagnose) {
        return;
    }
    m_running = true;
    Show();
    const bool started =
        m_runner.Start([this, diagnose = m_services.diagnose](std::stop_token stop) {
            diagnosis::DoctorReport report = diagnose(stop);
            QMetaObject::invokeMethod(
                this,
                [this, report = std::move(report)]() mutable {
                    m_lastReport = std::move(report);
                    m_running = false;
                    Show();
                    emit finished();
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        m_running = false;
        Show();
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                           SearchNotStartedText({SearchEnd::ThreadFailed, {}})});
    }
}

void DiagnoseDlg::OnLanguageChanged()
{
    setWindowTitle(UiText(u"IDS_DIAGNOSE_TITLE"));
    m_runAgain->setText(UiText(u"IDS_DIAG_RUN_AGAIN"));
    Show();
}

void DiagnoseDlg::Show()
{
    m_runAgain->setEnabled(!m_running);
    m_status->setText(m_running ? UiText(u"IDS_DIAG_RUNNING") : QString());
    m_status->setVisible(m_running);
    // The earlier report stays visible during a new run, because m_lastReport is replaced only
    // when the next result arrives.
    m_report->setPlainText(m_lastReport ? QString::fromStdString(DiagnosisUiText(*m_lastReport))
                                        : QString());
}

} // namespace ostrell
