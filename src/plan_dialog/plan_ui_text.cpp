/*
 * Maps the plan's enum values to message keys and turns those into finished sentences in the
 * current language. The usual path is from kind to key, from arguments to display text through
 * Utf8Text, and then through Filled, which puts them into the looked-up text by number. The
 * position in the argument vector is therefore a contract with the translated texts: its first
 * entry is %1. The functions keep no state, so calling them again after a language change is
 * enough to get the new words.
 */
#include "plan_dialog/plan_ui_text.h"

#include "discovery/device_text.h"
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

// A missing argument becomes an empty text, so a sentence that names it shows a gap and not a bare
// %2.
QString Argument(const std::vector<std::string>& arguments, std::size_t i)
{
    return i < arguments.size() ? Utf8Text(arguments[i]) : QString();
}

std::u16string_view ProblemKindKey(ProblemKind kind)
{
    // Without a default, compilers that warn about unhandled enumerators point here when a kind is
    // added.
    switch (kind) {
    case ProblemKind::NoMac:
        return u"IDS_PLAN_NO_MAC";
    case ProblemKind::MacTooLong:
    case ProblemKind::AddressTooLong:
        return u"IDS_PLAN_TOO_LONG";
    case ProblemKind::ControlCharacter:
        return u"IDS_PLAN_CONTROL_CHARACTER";
    case ProblemKind::BadAddress:
        return u"IDS_PLAN_BAD_ADDRESS";
    case ProblemKind::BadDhcp:
        return u"IDS_PLAN_BAD_DHCP";
    case ProblemKind::DeviceAddressBad:
        return u"IDS_PLAN_DEVICE_ADDRESS_BAD";
    case ProblemKind::MacAmbiguous:
        return u"IDS_PLAN_MAC_AMBIGUOUS";
    case ProblemKind::IpUnspecified:
        return u"IDS_PLAN_IP_UNSPECIFIED";
    case ProblemKind::IpLoopback:
        return u"IDS_PLAN_IP_LOOPBACK";
    case ProblemKind::IpMulticast:
        return u"IDS_PLAN_IP_MULTICAST";
    case ProblemKind::IpBroadcast:
        return u"IDS_PLAN_IP_BROADCAST";
    case ProblemKind::IpNetworkAddress:
        return u"IDS_PLAN_IP_NETWORK";
    case ProblemKind::MacTwice:
        return u"IDS_PLAN_MAC_TWICE";
    case ProblemKind::IpTwice:
        return u"IDS_PLAN_IP_TWICE";
    case ProblemKind::IpHeld:
        return u"IDS_PLAN_IP_HELD";
    case ProblemKind::MacConflict:
        return u"IDS_PLAN_MAC_CONFLICT";
    }
    return u"";
}

// The key of a problem; MacTwice and IpTwice have a second form for when
// they leave other lines out ("and %3 more").
std::u16string_view ProblemKey(const RowProblem& problem)
{
    // With arguments {"3, 7", "12"} the size is 2, which picks the longer form. ProblemUiText uses
    // the same test to supply %3, so the two must change together.
    const bool more = problem.arguments.size() > 1;
    switch (problem.kind) {
    case ProblemKind::MacTwice:
        return more ? u"IDS_PLAN_MAC_TWICE_MORE" : u"IDS_PLAN_MAC_TWICE";
    case ProblemKind::IpTwice:
        return more ? u"IDS_PLAN_IP_TWICE_MORE" : u"IDS_PLAN_IP_TWICE";
    default:
        return ProblemKindKey(problem.kind);
    }
}

std::u16string_view ErrorKey(PlanErrorKind kind)
{
    switch (kind) {
    case PlanErrorKind::CannotRead:
        return u"IDS_PLAN_ERR_CANNOT_READ";
    case PlanErrorKind::TooLarge:
        return u"IDS_PLAN_ERR_TOO_LARGE";
    case PlanErrorKind::Utf16:
        return u"IDS_PLAN_ERR_UTF16";
    case PlanErrorKind::Empty:
        return u"IDS_PLAN_ERR_EMPTY";
    case PlanErrorKind::NoRows:
        return u"IDS_PLAN_ERR_NO_ROWS";
    case PlanErrorKind::TooManyRows:
        return u"IDS_PLAN_ERR_TOO_MANY_ROWS";
    case PlanErrorKind::UnknownColumn:
        return u"IDS_PLAN_ERR_UNKNOWN_COLUMN";
    case PlanErrorKind::UnnamedColumn:
        return u"IDS_PLAN_ERR_UNNAMED_COLUMN";
    case PlanErrorKind::DuplicateColumn:
        return u"IDS_PLAN_ERR_DUPLICATE_COLUMN";
    case PlanErrorKind::NoMacColumn:
        return u"IDS_PLAN_ERR_NO_MAC_COLUMN";
    case PlanErrorKind::FieldCount:
        return u"IDS_PLAN_ERR_FIELD_COUNT";
    case PlanErrorKind::UnterminatedQuote:
        return u"IDS_PLAN_ERR_UNTERMINATED_QUOTE";
    case PlanErrorKind::TextAfterQuote:
        return u"IDS_PLAN_ERR_TEXT_AFTER_QUOTE";
    case PlanErrorKind::JsonSyntax:
        return u"IDS_PLAN_ERR_JSON_SYNTAX";
    case PlanErrorKind::JsonNotArray:
        return u"IDS_PLAN_ERR_JSON_NOT_ARRAY";
    case PlanErrorKind::JsonRowNotObject:
        return u"IDS_PLAN_ERR_JSON_ROW";
    case PlanErrorKind::JsonNotText:
        return u"IDS_PLAN_ERR_JSON_TEXT";
    case PlanErrorKind::JsonNotDhcp:
        return u"IDS_PLAN_ERR_JSON_DHCP";
    case PlanErrorKind::DuplicateKey:
        return u"IDS_PLAN_ERR_DUPLICATE_KEY";
    }
    return u"";
}

// The text of `key` with %1, %2, ... replaced by the arguments in one pass, so
// that an argument that itself holds "%2" (a device's text, a file's) stays
// as it is.
QString Filled(std::u16string_view key, const std::vector<QString>& arguments)
{
    // For "%1 in %2" with "a%2" and "b" this gives "a%2 in b"; two chained QString::arg calls
    // would give "ab in b".
    const QString text = UiText(key);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One digit is read, so %12 means %1 followed by a 2, and no text can name more than nine
        // arguments. The size test keeps a % at the very end from reading past the text.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9')) {
            const auto index = static_cast<std::size_t>(text[i + 1].unicode() - u'1');
            // A number without an argument is left as it stands, so a text with %3 and just two
            // arguments still shows "%3".
            if (index < arguments.size()) {
                out += arguments[index];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

QString StatusUiText(RowStatus status)
{
    switch (status) {
    case RowStatus::Ready:
        return UiText(u"IDS_PLAN_READY");
    case RowStatus::Unchanged:
        return UiText(u"IDS_PLAN_UNCHANGED");
    case RowStatus::NotFound:
        return UiText(u"IDS_PLAN_NOT_FOUND");
    case RowStatus::Invalid:
        return UiText(u"IDS_PLAN_INVALID");
    case RowStatus::Conflict:
        return UiText(u"IDS_PLAN_CONFLICT");
    }
    return {};
}

QString OutcomeUiText(RowOutcome outcome)
{
    // Unchanged and NotFound use the same words as StatusUiText, so such a row reads the same
    // before and after a run.
    switch (outcome) {
    case RowOutcome::Confirmed:
        return UiText(u"IDS_PLAN_CONFIRMED");
    case RowOutcome::NotConfirmed:
        return UiText(u"IDS_PLAN_NOT_CONFIRMED");
    case RowOutcome::Refused:
        return UiText(u"IDS_PLAN_REFUSED");
    case RowOutcome::Skipped:
        return UiText(u"IDS_PLAN_SKIPPED");
    case RowOutcome::Unchanged:
        return UiText(u"IDS_PLAN_UNCHANGED");
    case RowOutcome::NotFound:
        return UiText(u"IDS_PLAN_NOT_FOUND");
    }
    return {};
}

QString ProblemUiText(const RowProblem& problem)
{
    // The field's name is always %1, which moves the problem's own arguments on to %2 and after.
    std::vector<QString> arguments = {QString::fromUtf8(PlanFieldName(problem.field))};
    switch (problem.kind) {
    // Argument 1 becomes %2 here, because argument 0 is not passed on.
    case ProblemKind::AddressTooLong:
        // The text itself is in the cell; the limit is what matters.
        arguments.push_back(Argument(problem.arguments, 1));
        break;
    case ProblemKind::MacTwice:
    case ProblemKind::IpTwice:
        arguments.push_back(Argument(problem.arguments, 0));
        if (problem.arguments.size() > 1) {
            // An IpTwice with {"3, 7", "1200"} gets "3, 7" as %2 and the grouped digits of 1200 as
            // %3.
            arguments.push_back(Utf8Text(GroupedDigits(problem.arguments[1])));
        }
        break;
    default:
        for (std::size_t i = 0; i < problem.arguments.size(); ++i) {
            arguments.push_back(Argument(problem.arguments, i));
        }
    }
    return Filled(ProblemKey(problem), arguments);
}

QString WarningUiText(const RowWarning& warning)
{
    // Unlike in ProblemUiText, no field name comes first, so the warning's argument 0 is %1.
    std::vector<QString> arguments;
    for (std::size_t i = 0; i < warning.arguments.size(); ++i) {
        arguments.push_back(Argument(warning.arguments, i));
    }
    switch (warning.kind) {
    case WarningKind::GatewayOutsideSubnet:
        return Filled(u"IDS_PLAN_GATEWAY_OUTSIDE", arguments);
    case WarningKind::LeavesInterfaceSubnet:
        return Filled(u"IDS_PLAN_LEAVES_SUBNET", arguments);
    case WarningKind::DhcpKeepsAddresses:
        return UiText(u"IDS_PLAN_DHCP_KEEPS");
    case WarningKind::MaskNotContiguous:
        return Filled(u"IDS_PLAN_MASK_NOT_CONTIGUOUS", arguments);
    }
    return {};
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
    QString where;
    if (error.line > 0) {
        where += UiText(u"IDS_PLAN_AT_LINE").arg(error.line);
    }
    if (!error.field.empty()) {
        where += UiText(u"IDS_PLAN_AT_COLUMN").arg(Utf8Text(error.field));
    }
    std::vector<QString> arguments;
    for (std::size_t i = 0; i < error.arguments.size(); ++i) {
        arguments.push_back(Argument(error.arguments, i));
    }
    // The line, column and reason are joined without separators, so the translated pieces must
    // bring their own. Passing both arguments in one arg() call fills them together: a file named
    // "a%2.csv" keeps its %2.
    return UiText(u"IDS_PLAN_ERROR")
        .arg(Utf8Text(error.file), where + Filled(ErrorKey(error.kind), arguments));
}

QString CheckCountsUiText(const PlanCheck& check)
{
    // The order of this list fixes the numbers in the text: Ready is %1, Unchanged %2, NotFound
    // %3, Invalid %4 and Conflict %5. Zero counts are passed too, so the numbers do not shift.
    std::vector<QString> counts;
    for (const RowStatus status : {RowStatus::Ready, RowStatus::Unchanged, RowStatus::NotFound,
                                   RowStatus::Invalid, RowStatus::Conflict}) {
        counts.push_back(QString::number(check.Count(status)));
    }
    return Filled(u"IDS_PLAN_COUNTS", counts);
}

QString ResultCountsUiText(const std::vector<RowResult>& results)
{
    // The same contract with six outcomes: three confirmed rows and one skipped give 3, 0, 0, 1,
    // 0, 0 for %1 to %6.
    std::vector<QString> counts;
    for (const RowOutcome outcome :
         {RowOutcome::Confirmed, RowOutcome::NotConfirmed, RowOutcome::Refused, RowOutcome::Skipped,
          RowOutcome::Unchanged, RowOutcome::NotFound}) {
        counts.push_back(QString::number(
            std::count_if(results.begin(), results.end(), [outcome](const RowResult& result) {
                return result.outcome == outcome;
            })));
    }
    return Filled(u"IDS_PLAN_RESULT_COUNTS", counts);
}

} // namespace ostrell
