#include "plan_dialog/site_plan_dlg.h"

#include "device_export/output_formats.h"
#include "discovery/default_credentials.h"
#include "gui_common/line_edit_text.h"
#include "gui_common/message_box.h"
#include "gui_common/paced_steps.h"
#include "gui_common/save_file.h"
#include "gui_common/search_hand_over.h"
#include "i18n/lang_qt.h"
#include "plan_dialog/plan_table_model.h"
#include "plan_dialog/plan_ui_text.h"
#include "site_plan/plan_report.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace ostrell {
namespace {

QPushButton* PlanButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // QDialog makes its push buttons auto-default, so Enter in the password field would press one
    // of them. With this off, Enter there does not start a run.
    button->setAutoDefault(false);
    return button;
}

QLabel* PlanLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // A file or column name that holds markup is shown letter by letter; the default format would
    // guess and might render it.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SitePlanDlg::Services SitePlanDlg::Services::Real(SearchFunction search,
                                                  SetNetworkSender sendSetNetwork,
                                                  std::function<QString()> defaultPassword)
{
    Services services;
    services.search = std::move(search);
    services.sendSetNetwork = std::move(sendSetNetwork);
    services.defaultPassword = defaultPassword ? std::move(defaultPassword) : [] {
        return QString::fromLatin1(kDefaultPassword);
    };
    services.choosePlanPath = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, UiText(u"IDS_PLAN_OPEN_TITLE"), QString(),
                                            QStringLiteral("CSV, JSON (*.csv *.json);;* (*)"));
    };
    services.chooseReportPath = [](QWidget* parent) {
        return AskExportPath(parent, UiText(u"IDS_PLAN_REPORT_TITLE"));
    };
    return services;
}

SitePlanDlg::SitePlanDlg(Services services, std::optional<std::string> localAddress,
                         QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_localAddress(std::move(localAddress)),
      m_handOver(SearchHandOver::Create(
          this, [this](const SearchResult& result) { OnSearchResult(result); }))
{
    setObjectName(QStringLiteral("sitePlanDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    connect(m_openButton, &QPushButton::clicked, this, &SitePlanDlg::OnOpenClicked);
    connect(m_searchAgainButton, &QPushButton::clicked, this, &SitePlanDlg::OnSearchAgain);
    connect(m_skipBlockedCheck, &QCheckBox::toggled, this, &SitePlanDlg::UpdateControls);
    connect(m_applyButton, &QPushButton::clicked, this, &SitePlanDlg::OnApply);
    connect(m_cancelButton, &QPushButton::clicked, this, &SitePlanDlg::OnCancel);
    connect(m_saveReportButton, &QPushButton::clicked, this, &SitePlanDlg::OnSaveReport);
    connect(m_closeButton, &QPushButton::clicked, this, &SitePlanDlg::reject);
    m_userNameEdit->setText(QString::fromLatin1(kDefaultUserName));
    if (m_services.defaultPassword) {
        m_passwordEdit->setText(m_services.defaultPassword());
    }
    OnLanguageChanged();
}

SitePlanDlg::~SitePlanDlg()
{
    // No result reaches the dialog from now on; then a running search ends.
    m_handOver->Detach();
    m_searchRunner.Stop();
    // The credentials go no further than the commands that carried them.
    std::fill(m_password.begin(), m_password.end(), '\0');
}

void SitePlanDlg::BuildControls()
{
    m_openButton = PlanButton(this, "openButton");
    m_fileLabel = PlanLabel(this, "fileLabel");
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_searchAgainButton = PlanButton(this, "searchAgainButton");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_openButton);
    fileRow->addWidget(m_fileLabel, 1);
    fileRow->addWidget(m_searchAgainButton);

    m_model = new PlanTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("planTable"));
    // The model must be set before the resize modes below: the header has no sections until then,
    // and ReasonColumn is addressed by number. Its own mode comes last, because the call without a
    // section number sets them all.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(PlanTableModel::ReasonColumn,
                                                      QHeaderView::Stretch);

    m_noticeLabel = PlanLabel(this, "noticeLabel");
    m_noticeLabel->setWordWrap(true);
    m_countsLabel = PlanLabel(this, "countsLabel");
    m_skipBlockedCheck = new QCheckBox(this);
    m_skipBlockedCheck->setObjectName(QStringLiteral("skipBlockedCheck"));

    m_credentialsGroup = new QGroupBox(this);
    m_credentialsGroup->setObjectName(QStringLiteral("credentialsGroup"));
    m_userNameCaption = PlanLabel(m_credentialsGroup, "userNameCaption");
    m_userNameEdit = new QLineEdit(m_credentialsGroup);
    m_userNameEdit->setObjectName(QStringLiteral("userNameEdit"));
    m_passwordCaption = PlanLabel(m_credentialsGroup, "passwordCaption");
    m_passwordEdit = new QLineEdit(m_credentialsGroup);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_userNameCaption->setBuddy(m_userNameEdit);
    m_passwordCaption->setBuddy(m_passwordEdit);
    auto* credentialsRow = new QHBoxLayout(m_credentialsGroup);
    credentialsRow->addWidget(m_userNameCaption);
    credentialsRow->addWidget(m_userNameEdit);
    credentialsRow->addSpacing(16);
    credentialsRow->addWidget(m_passwordCaption);
    credentialsRow->addWidget(m_passwordEdit);
    credentialsRow->addStretch(1);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_phaseLabel = PlanLabel(this, "phaseLabel");
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressBar, 1);
    progressRow->addWidget(m_phaseLabel);

    m_applyButton = PlanButton(this, "applyButton");
    m_cancelButton = PlanButton(this, "cancelButton");
    m_saveReportButton = PlanButton(this, "saveReportButton");
    m_closeButton = PlanButton(this, "closeButton");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_applyButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_saveReportButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_closeButton);

    auto* column = new QVBoxLayout(this);
    column->addLayout(fileRow);
    column->addWidget(m_noticeLabel);
    column->addWidget(m_table, 1);
    column->addWidget(m_countsLabel);
    column->addWidget(m_skipBlockedCheck);
    column->addWidget(m_credentialsGroup);
    column->addLayout(progressRow);
    column->addLayout(buttonRow);
    // Wide enough for every column and a reason beside them on a 1280-pixel screen.
    resize(1240, 600);
}

// Also called by the constructor for the first texts. Labels made from state, such as the counts
// and the phase, are rebuilt by ShowPhase, and Relabel has the table ask for its words again.
void SitePlanDlg::OnLanguageChanged()
{
    setWindowTitle(UiText(u"IDS_PLAN_TITLE"));
    m_openButton->setText(UiText(u"IDS_PLAN_OPEN"));
    m_searchAgainButton->setText(UiText(u"IDS_SEARCH_AGAIN"));
    m_skipBlockedCheck->setText(UiText(u"IDS_PLAN_SKIP_BLOCKED"));
    m_credentialsGroup->setTitle(UiText(u"IDC_USER_GROUP"));
    m_userNameCaption->setText(UiText(u"IDS_USERNAME"));
    m_passwordCaption->setText(UiText(u"IDS_PASSWORD"));
    m_applyButton->setText(UiText(u"IDS_APPLY"));
    m_cancelButton->setText(UiText(u"IDCANCEL"));
    m_saveReportButton->setText(UiText(u"IDS_PLAN_SAVE_REPORT"));
    m_closeButton->setText(UiText(u"IDCLOSE"));
    m_table->setAccessibleName(UiText(u"IDS_PLAN_TITLE"));
    m_model->Relabel();
    ShowPhase();
}

void SitePlanDlg::OnOpenClicked()
{
    if (!m_services.choosePlanPath) {
        return;
    }
    const QString path = m_services.choosePlanPath(this);
    if (!path.isEmpty()) {
        OpenPlan(path);
    }
}

// Replaces the plan only once the new file has been read, so a file with an error leaves the
// current plan, check and results in place.
void SitePlanDlg::OpenPlan(const QString& path)
{
    if (running() || searching()) {
        return;
    }
    PlanReadResult read = ReadPlanFile(path.toStdString());
    if (!read.plan) {
        ShowMessage(this,
                    {MessageKind::Warning, UiText(u"IDS_WARNING"), PlanErrorUiText(read.error)});
        return;
    }
    m_plan = std::move(read.plan);
    m_check.reset();
    m_run.reset();
    m_devices.clear();
    m_model->Clear();
    // Leave to skip blocked rows was given for the old plan. If the box was checked, this runs
    // UpdateControls at once; m_check is already empty by then, which keeps Apply off.
    m_skipBlockedCheck->setChecked(false);
    BeginSearch(Phase::Checking);
}

void SitePlanDlg::OnSearchAgain()
{
    if (!m_plan || running() || searching()) {
        return;
    }
    // A new check: after a run, the plan against what the devices now say.
    m_run.reset();
    // The old m_check stays until ShowCheck replaces it. If the search cannot start after a run,
    // BeginSearch puts Done back although m_run is gone, so ShowPhase and OnSaveReport test for
    // both.
    BeginSearch(Phase::Checking);
}

bool SitePlanDlg::BeginSearch(Phase phase)
{
    const Phase before = m_phase;
    m_phase = phase;
    if (phase == Phase::Verifying) {
        m_run->SearchStarted();
    }
    if (!m_searchRunner.Start(m_handOver, m_services.search, m_localAddress,
                              m_services.searchRecordBound)) {
        m_phase = before;
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                           SearchNotStartedText({SearchEnd::ThreadFailed, {}})});
        ShowPhase();
        return false;
    }
    ShowPhase();
    return true;
}

void SitePlanDlg::OnSearchResult(const SearchResult& result)
{
    const SearchOutcome& outcome = result.outcome;
    const Phase phase = m_phase;
    if (!outcome.Ran()) {
        ShowMessage(this,
                    {MessageKind::Warning, UiText(u"IDS_WARNING"), SearchNotStartedText(outcome)});
        if (phase == Phase::Verifying) {
            Finish();
        } else {
            m_phase = Phase::Checked;
            ShowPhase();
        }
        return;
    }
    std::vector<ListedDevice> devices;
    devices.reserve(result.devices.size());
    for (const FoundDevice& found : result.devices) {
        devices.push_back({found.device, found.arrival, found.macConflict});
    }
    if (phase == Phase::Checking) {
        ShowCheck(std::move(devices));
        return;
    }
    std::vector<DeviceInfo> answers;
    answers.reserve(devices.size());
    for (const ListedDevice& device : devices) {
        answers.push_back(device.info);
    }
    m_run->CheckAnswers(answers);
    if (m_run->Waiting() && !m_cancelled &&
        m_verifyClock.elapsed() < static_cast<qint64>(m_services.verifyTimeoutMs)) {
        // From the event loop: the worker of this search waits for this
        // call to return before its thread can end and the next one start.
        QTimer::singleShot(0, this, [this] {
            if (!BeginSearch(Phase::Verifying)) {
                Finish();
            }
        });
        return;
    }
    Finish();
}

// m_devices is filled first because the check refers to devices by their index in this very list;
// the model and the reports are given the same one. Replacing it without a new check would make
// those indices point elsewhere.
void SitePlanDlg::ShowCheck(std::vector<ListedDevice> devices)
{
    m_devices = std::move(devices);
    m_check = CheckPlan(m_plan->rows, m_devices);
    m_model->SetCheck(*m_plan, *m_check, m_devices);
    m_phase = Phase::Checked;
    ShowPhase();
    emit checked();
}

// Copies the credentials from the fields into the members that SendNext uses. An empty user name
// ends the attempt; an empty password needs a Yes from the user.
bool SitePlanDlg::CheckCredentials()
{
    m_userName = FieldText(m_userNameEdit);
    if (m_userName.empty()) {
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                           UiText(u"IDS_USERNAME_CANNOT_EMPTY")});
        return false;
    }
    // Overwrites the old characters first, as an assignment may release or shorten the buffer
    // without clearing it.
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = FieldText(m_passwordEdit);
    if (!m_password.empty()) {
        return true;
    }
    return ShowMessage(this, {MessageKind::Question, UiText(u"IDS_MAKESURE"),
                              UiText(u"IDS_MAKESURE_PASSWORD")}) == MessageAnswer::Yes;
}

void SitePlanDlg::OnApply()
{
    if (m_phase != Phase::Checked || !m_check || m_check->Count(RowStatus::Ready) == 0 ||
        (m_check->Blocked() && !m_skipBlockedCheck->isChecked()) || !CheckCredentials()) {
        return;
    }
    m_run = std::make_unique<PlanRun>(*m_check);
    m_cancelled = false;
    m_phase = Phase::Sending;
    // Devices need a moment between two changes, as in a batch.
    m_sends = std::make_unique<PacedSteps>(m_run->RowsToSend().size(), m_services.gapMs,
                                           [this](std::size_t index) { SendRow(index); });
    connect(m_sends.get(), &PacedSteps::finished, this, &SitePlanDlg::OnSendsFinished);
    m_sends->Start();
}

void SitePlanDlg::OnSendsFinished()
{
    if (m_cancelled) {
        m_run->Cancel();
    }
    StartVerification();
}

void SitePlanDlg::SendRow(std::size_t index)
{
    const std::size_t row = m_run->RowsToSend()[index];
    const DeviceInfo& target = m_run->check().rows[row].target;
    const SendOutcome outcome = m_services.sendSetNetwork(
        target.MacAddress(), target.NetworkSettings(), {m_userName, m_password});
    if (outcome.Sent()) {
        m_run->Sent(row);
    } else {
        m_run->Refused(row, DescribeSendOutcome(outcome));
    }
    ShowPhase();
}

void SitePlanDlg::StartVerification()
{
    if (m_run->SentChanges().empty()) {
        Finish();
        return;
    }
    // A cancel during sending has done its work here. Left set, it would end the verification
    // after one search and keep the Cancel button off.
    m_cancelled = false;
    m_verifyClock.start();
    if (!BeginSearch(Phase::Verifying)) {
        Finish();
    }
}

// Ends a run, whether it was verified, cancelled or cut short by a search that failed. Results go
// to the model by position, so its rows must still be those of the check the run was made from;
// OpenPlan and OnSearchAgain do nothing during a run.
void SitePlanDlg::Finish()
{
    m_phase = Phase::Done;
    m_model->SetResults(m_run->Results());
    ShowPhase();
    emit runFinished();
}

void SitePlanDlg::OnCancel()
{
    if (m_phase == Phase::Sending) {
        // Before the next device; what went out is still verified.
        m_cancelled = true;
        m_sends->Stop();
    } else if (m_phase == Phase::Verifying) {
        // The running search still counts; no further one starts.
        m_cancelled = true;
        UpdateControls();
    }
}

// Escape and the window's close button reach this too. During a run they act as Cancel and the
// dialog stays open, so what was sent can still be verified.
void SitePlanDlg::reject()
{
    if (running()) {
        OnCancel();
        return;
    }
    QDialog::reject();
}

void SitePlanDlg::OnSaveReport()
{
    if (!m_plan || !m_check || running() || !m_services.chooseReportPath) {
        return;
    }
    const QString path = m_services.chooseReportPath(this);
    if (path.isEmpty()) {
        return;
    }
    const OutputFormat format = ExportFormatOf(path.toStdString()).value_or(OutputFormat::Csv);
    const std::vector<PlanReportRow> rows = m_phase == Phase::Done && m_run
                                                ? RunReport(*m_plan, *m_run, m_devices)
                                                : CheckReport(*m_plan, *m_check, m_devices);
    // A spreadsheet reads the CSV as UTF-8 by its byte-order mark, as the list's export.
    const std::string text = std::string(format == OutputFormat::Csv ? kUtf8ByteOrderMark : "") +
                             FormatPlanReport(format, rows);
    // The plan's own name would replace the plan.
    const std::string plan[] = {m_plan->file};
    // WriteWholeFile gives a reason when it fails and nothing when it succeeds. Path and reason go
    // into one arg() call, so a path that holds %2 is kept as it is.
    if (const std::optional<QString> reason = WriteWholeFile(path, text, plan)) {
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_ERROR"),
                           UiText(u"IDS_PLAN_REPORT_FAILED").arg(path, *reason)});
    }
}

std::vector<SentChange> SitePlanDlg::sentChanges() const
{
    return m_run ? m_run->SentChanges() : std::vector<SentChange>{};
}

void SitePlanDlg::ShowPhase()
{
    m_fileLabel->setText(m_plan ? QString::fromStdString(m_plan->file)
                                : UiText(u"IDS_PLAN_NO_FILE"));
    const QString notice = m_plan ? IgnoredColumnsUiText(*m_plan) : QString();
    m_noticeLabel->setText(notice);
    m_noticeLabel->setVisible(!notice.isEmpty());

    if (m_phase == Phase::Done && m_run) {
        m_countsLabel->setText(ResultCountsUiText(m_run->Results()));
    } else {
        m_countsLabel->setText(m_check ? CheckCountsUiText(*m_check) : QString());
    }
    const std::size_t total = m_run ? m_run->RowsToSend().size() : 0;
    const std::size_t sent = m_sends ? m_sends->started() : 0;
    switch (m_phase) {
    case Phase::Checking:
    case Phase::Verifying:
        m_progressBar->setRange(0, 0);
        m_phaseLabel->setText(
            UiText(m_phase == Phase::Checking ? u"IDS_SEARCHING" : u"IDS_PLAN_VERIFYING"));
        break;
    case Phase::Sending:
        m_progressBar->setRange(0, static_cast<int>(total));
        m_progressBar->setValue(static_cast<int>(sent));
        m_phaseLabel->setText(UiText(u"IDS_PLAN_SENDING").arg(sent).arg(total));
        break;
    case Phase::Done:
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(1);
        m_phaseLabel->clear();
        break;
    case Phase::NoPlan:
    case Phase::Checked:
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(0);
        m_phaseLabel->clear();
        break;
    }
    UpdateControls();
}

// Also runs on its own when the skip box is toggled. Its rule for Apply is tested again in
// OnApply, so the two must change together: with five ready rows and a blocked check, Apply stays
// off until the box is checked.
void SitePlanDlg::UpdateControls()
{
    const bool busy = running() || searching();
    const bool checked = m_phase == Phase::Checked && m_check.has_value();
    m_openButton->setEnabled(!busy);
    m_searchAgainButton->setEnabled(m_plan.has_value() && !busy);
    m_skipBlockedCheck->setEnabled(checked && m_check->Blocked());
    m_applyButton->setEnabled(checked && m_check->Count(RowStatus::Ready) > 0 &&
                              (!m_check->Blocked() || m_skipBlockedCheck->isChecked()));
    m_cancelButton->setEnabled(running() && !m_cancelled);
    m_saveReportButton->setEnabled(m_check.has_value() && !busy);
    m_credentialsGroup->setEnabled(!busy);
    m_closeButton->setEnabled(!running());
}

} // namespace ostrell
