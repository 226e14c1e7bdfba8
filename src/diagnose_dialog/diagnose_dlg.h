// The window's diagnosis (List -> "Diagnose...", and offered when a search
// found no device): the host's findings, one search on every interface and
// a verdict per interface in the current language, as the command-line
// doctor gives them. The checks and the search run on the dialog's search
// runner; closing the dialog stops the search.
#pragma once

#include "diagnosis/doctor_report.h"
#include "discovery/search.h"
#include "gui_common/search_worker.h"
#include "i18n/lang.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QDialogButtonBox;

namespace ostrell {

class DiagnoseDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    struct Services
    {
        // The whole diagnosis, blocking; runs on the dialog's thread.
        std::function<diagnosis::DoctorReport(std::stop_token)> diagnose;
        // This host's checks, searching with `search` for a window of `windowMs`.
        static Services Real(std::function<SearchResult(const SearchRequest&)> search,
                             std::uint32_t windowMs = kSearchWindowMs);
    };

    // Starts the diagnosis at once.
    explicit DiagnoseDlg(Services services, QWidget* parent = nullptr);
    ~DiagnoseDlg() override;

    void OnLanguageChanged() override;

    // Runs the diagnosis again (nothing while one runs).
    void Run();
    bool running() const { return m_running; }

signals:
    // The report is shown.
    void finished();

private:
    void Show();

    Services m_services;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QPushButton* m_runAgain = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::optional<diagnosis::DoctorReport> m_lastReport;
    bool m_running = false;
    // Declared last, stopped first: its thread never outlives what it reports to.
    SearchRunner m_runner;
};

} // namespace ostrell
