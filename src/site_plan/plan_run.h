// Applying a checked plan: which rows go out, what became of each send, and
// whether the devices' answers show the changes (the window's change
// confirmation), down to one outcome per row. The caller sends, pauses and
// searches; this keeps the account, the same for the tool and the window.
#pragma once

#include "addressing/sent_change.h"
#include "device_list/change_confirmation.h"
#include "site_plan/plan_check.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell {

enum class RowOutcome
{
    Confirmed,    // sent, and an answer shows the change
    NotConfirmed, // sent, and no answer showed it before the run ended
    Refused,      // the system refused to send it (reason)
    Skipped,      // invalid, in conflict, or not sent because the run was cancelled
    Unchanged,    // nothing to send
    NotFound,     // the device did not answer the search
};

struct RowResult
{
    RowOutcome outcome = RowOutcome::Skipped;
    // Skipped rows that were invalid or in conflict: why.
    std::optional<RowProblem> problem;
    // Refused rows: the send's failure in plain words.
    std::string refusal;
    // Skipped because the run was cancelled before the row's turn.
    bool cancelled = false;
};

class PlanRun
{
public:
    explicit PlanRun(PlanCheck check);

    const PlanCheck& check() const { return m_check; }

    // The ready rows, in plan order: each is sent once, in this order.
    const std::vector<std::size_t>& RowsToSend() const { return m_toSend; }

    // One row's send went out, or the system refused it.
    void Sent(std::size_t row);
    void Refused(std::size_t row, std::string reason);
    // The run stops before the rows not sent yet.
    void Cancel();

    // The changes that went out, in sending order, for the window's change
    // confirmation and for following them here.
    const std::vector<SentChange>& SentChanges() const { return m_sent; }

    // Verification: a search starts after the last send, and its answers
    // may confirm changes; repeat while Waiting().
    void SearchStarted();
    void CheckAnswers(std::span<const DeviceInfo> answers);
    bool Waiting() const;

    // The outcome of every row, in plan order; rows still waiting are not
    // confirmed.
    std::vector<RowResult> Results() const;

private:
    enum class SendState
    {
        NotSent,
        Sent,
        Refused,
        Confirmed
    };

    PlanCheck m_check;
    std::vector<std::size_t> m_toSend;
    std::vector<SendState> m_state; // by row
    std::vector<std::string> m_refusals;
    std::vector<SentChange> m_sent;
    ChangeConfirmation m_confirmation;
    bool m_confirmationBegun = false;
    bool m_cancelled = false;
};

} // namespace ostrell
