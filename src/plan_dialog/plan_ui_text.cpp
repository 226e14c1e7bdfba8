#include "plan_dialog/plan_ui_text.h"

#include "discovery/device_text.h"
#include "i18n/lang_args.h"
#include "i18n/lang_qt.h"
#include "site_plan/plan_words.h"

#include <algorithm>

namespace ostrell {
namespace {

// Texts from a device or the plan file, as every window shows them.
QString Utf8Text(const std::string& text)
{
    return QString::fromStdString(IsolatedDeviceText(text));
}

// The text of `key` with its markers filled (FillArgs), for the counts.
QString Filled(std::u16string_view key, const std::vector<std::u16string>& values)
{
    return QString::fromStdU16String(FillArgs(LangText(key), values));
}

std::u16string Count(std::size_t count)
{
    return QString::number(count).toStdU16String();
}

} // namespace

QString StatusUiText(RowStatus status)
{
    return QString::fromStdString(StatusWord(status, PlanVoice::Window));
}

QString OutcomeUiText(RowOutcome outcome)
{
    return QString::fromStdString(OutcomeWord(outcome, PlanVoice::Window));
}

QString ProblemUiText(const RowProblem& problem)
{
    return QString::fromStdString(ProblemWords(problem, PlanVoice::Window));
}

QString WarningUiText(const RowWarning& warning)
{
    return QString::fromStdString(WarningWords(warning, PlanVoice::Window));
}

QString OutcomeReasonUiText(const RowResult& result)
{
    // A stored problem comes first, whatever the outcome; the outcome's own text is used when
    // there is none.
    if (result.problem) {
        return ProblemUiText(*result.problem);
    }
    switch (result.outcome) {
    case RowOutcome::Refused:
        return UiText(u"IDS_PLAN_SEND_FAILED").arg(Utf8Text(result.refusal));
    case RowOutcome::Skipped:
        // A row can be skipped without a cancel; with no problem stored either, it gets no reason.
        return result.cancelled ? UiText(u"IDS_PLAN_CANCELLED") : QString();
    case RowOutcome::NotConfirmed:
        return UiText(u"IDS_PLAN_NO_ANSWER");
    case RowOutcome::Confirmed:
    case RowOutcome::Unchanged:
    case RowOutcome::NotFound:
        break;
    }
    return {};
}

QString PlanErrorUiText(const PlanError& error)
{
    return QString::fromStdString(DescribePlanError(error, PlanVoice::Window));
}

QString IgnoredColumnsUiText(const Plan& plan)
{
    return QString::fromStdString(IgnoredColumnsNotice(plan, PlanVoice::Window));
}

QString CheckCountsUiText(const PlanCheck& check)
{
    std::vector<std::u16string> counts;
    for (const RowStatus status : {RowStatus::Ready, RowStatus::Unchanged, RowStatus::NotFound,
                                   RowStatus::Invalid, RowStatus::Conflict}) {
        counts.push_back(Count(check.Count(status)));
    }
    return Filled(u"IDS_PLAN_COUNTS", counts);
}

QString ResultCountsUiText(const std::vector<RowResult>& results)
{
    std::vector<std::u16string> counts;
    for (const RowOutcome outcome :
         {RowOutcome::Confirmed, RowOutcome::NotConfirmed, RowOutcome::Refused, RowOutcome::Skipped,
          RowOutcome::Unchanged, RowOutcome::NotFound}) {
        counts.push_back(Count(static_cast<std::size_t>(
            std::count_if(results.begin(), results.end(), [outcome](const RowResult& result) {
                return result.outcome == outcome;
            }))));
    }
    return Filled(u"IDS_PLAN_RESULT_COUNTS", counts);
}

} // namespace ostrell
