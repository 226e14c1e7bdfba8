/*
 * Keeps one send state per row of the check, indexed by the row's position, and turns it into
 * outcomes at the end. The caller sends the rows of RowsToSend and reports each with Sent or
 * Refused, then alternates SearchStarted and CheckAnswers while Waiting holds. Sent also queues
 * the change, and the first SearchStarted hands the queue to the confirmation, so a change sent
 * after that would not be followed.
 */
#include "site_plan/plan_run.h"

#include <algorithm>

namespace ostrell {

// m_check is declared first, so the other initialisers read its rows after the move. Rows that are
// not ready stay NotSent and never enter m_toSend.
PlanRun::PlanRun(PlanCheck check)
    : m_check(std::move(check)), m_state(m_check.rows.size(), SendState::NotSent),
      m_refusals(m_check.rows.size())
{
    for (std::size_t i = 0; i < m_check.rows.size(); ++i) {
        if (m_check.rows[i].status == RowStatus::Ready) {
            m_toSend.push_back(i);
        }
    }
}

void PlanRun::Sent(std::size_t row)
{
    m_state[row] = SendState::Sent;
    m_sent.push_back(SetNetworkChange(m_check.rows[row].target));
}

void PlanRun::Refused(std::size_t row, std::string reason)
{
    m_state[row] = SendState::Refused;
    m_refusals[row] = std::move(reason);
}

void PlanRun::Cancel()
{
    m_cancelled = true;
}

void PlanRun::SearchStarted()
{
    // Every change went out before the first verifying search: one round.
    if (!m_confirmationBegun) {
        m_confirmation.Begin(m_sent);
        m_confirmationBegun = true;
    }
    m_confirmation.SearchStarted();
}

void PlanRun::CheckAnswers(std::span<const DeviceInfo> answers)
{
    // Answers to a search started before the changes show none of them.
    if (!m_confirmationBegun) {
        return;
    }
    m_confirmation.Check(answers);
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        // Only Sent rows are looked at, so a confirmed row stays confirmed whatever later answers
        // say, and a refused one is left alone.
        if (m_state[i] == SendState::Sent &&
            !m_confirmation.IsWaiting(m_check.rows[i].target.MacAddress())) {
            m_state[i] = SendState::Confirmed;
        }
    }
}

bool PlanRun::Waiting() const
{
    return std::find(m_state.begin(), m_state.end(), SendState::Sent) != m_state.end();
}

std::vector<RowResult> PlanRun::Results() const
{
    std::vector<RowResult> results(m_check.rows.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RowCheck& row = m_check.rows[i];
        RowResult& result = results[i];
        // The check's verdict comes first: only a ready row goes on to its send state.
        switch (row.status) {
        case RowStatus::Unchanged:
            result.outcome = RowOutcome::Unchanged;
            continue;
        case RowStatus::NotFound:
            result.outcome = RowOutcome::NotFound;
            continue;
        case RowStatus::Invalid:
        case RowStatus::Conflict:
            result.outcome = RowOutcome::Skipped;
            result.problem = row.problem;
            continue;
        case RowStatus::Ready:
            break;
        }
        switch (m_state[i]) {
        case SendState::NotSent:
            result.outcome = RowOutcome::Skipped;
            // Without Cancel, a ready row that was never sent is skipped with this flag false.
            result.cancelled = m_cancelled;
            break;
        case SendState::Sent:
            result.outcome = RowOutcome::NotConfirmed;
            break;
        case SendState::Refused:
            result.outcome = RowOutcome::Refused;
            result.refusal = m_refusals[i];
            break;
        case SendState::Confirmed:
            result.outcome = RowOutcome::Confirmed;
            break;
        }
    }
    return results;
}

} // namespace ostrell
