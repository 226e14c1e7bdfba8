/*
 * Turns a plan file's raw bytes into UTF-8 and then single CSV cells into values. Ordinary cells
 * lose their blanks and guard, while MAC cells keep their blanks because these are part of the
 * name.
 */
#include "site_plan/plan_text.h"

#include "device_export/output_formats.h"
#include "platform/code_page.h"
#include "platform/utf8.h"

namespace ostrell {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

std::optional<DecodedPlanText> DecodePlanText(std::string_view bytes)
{
    // Tested first: these bytes are not valid UTF-8 either, so such a file would otherwise be
    // decoded as GB18030.
    if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
        return std::nullopt;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    if (platform::IsValidUtf8(bytes)) {
        return DecodedPlanText{std::string(bytes), false};
    }
    return DecodedPlanText{platform::CharsetToUtf8(bytes, "GB18030"), true};
}

std::string CsvCellValue(std::string_view raw)
{
    std::string_view value = Trimmed(raw);
    if (value.size() >= 2 && value.front() == kCsvFormulaGuard) {
        const std::string_view guarded = value.substr(1);
        const std::size_t start = guarded.find_first_not_of(kBlanks);
        // The guard goes only when a formula start follows it: "' -5" becomes "-5", while "'abc"
        // keeps its quote as part of the text.
        if (start != std::string_view::npos &&
            kCsvFormulaStarts.find(guarded[start]) != std::string_view::npos) {
            value = Trimmed(guarded);
        }
    }
    return std::string(value);
}

std::string CsvMacValue(std::string_view raw)
{
    return std::string(CsvFormulaUnguarded(raw));
}

} // namespace ostrell
