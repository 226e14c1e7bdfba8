/*
 * Turns a path or raw bytes into a Plan. ReadPlanFile does a bounded read and hands the content to
 * ParsePlan, which checks the size, decodes the text, picks a format and calls the CSV or JSON
 * parser. Decoding comes before the choice of format because PlanFormatOf may look at the first
 * character of the text. Failures at each step come back through PlanFailure as a result without a
 * plan.
 */
#include "site_plan/plan_reader.h"

#include "device_export/output_formats.h"
#include "platform/private_file.h"
#include "site_plan/plan_formats.h"
#include "site_plan/plan_text.h"

namespace ostrell {

PlanReadResult PlanFailure(PlanErrorKind kind, std::string_view file, std::size_t line,
                           std::string_view field, std::vector<std::string> arguments)
{
    PlanReadResult result;
    result.error = {kind, std::string(file), line, std::string(field), std::move(arguments)};
    return result;
}

PlanFormat PlanFormatOf(std::string_view fileName, std::string_view text)
{
    // A recognised extension wins over the content, so a .csv file starting with '[' is still read
    // as CSV.
    if (const auto format = ExportFormatOf(fileName)) {
        return *format == OutputFormat::Json ? PlanFormat::Json : PlanFormat::Csv;
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or blank text has no first character to look at and goes to the CSV reader.
    return first != std::string_view::npos && text[first] == '[' ? PlanFormat::Json
                                                                 : PlanFormat::Csv;
}

PlanReadResult ParsePlan(std::string_view fileName, std::string_view bytes)
{
    // Repeats the limit for callers that pass bytes directly. The message gives it in units of
    // 1024 * 1024 bytes, here 16.
    if (bytes.size() > kPlanMaxBytes) {
        return PlanFailure(PlanErrorKind::TooLarge, fileName, 0, {},
                           {std::to_string(kPlanMaxBytes / (1024 * 1024))});
    }
    const std::optional<DecodedPlanText> decoded = DecodePlanText(bytes);
    if (!decoded) {
        return PlanFailure(PlanErrorKind::Utf16, fileName, 0);
    }
    PlanReadResult result = PlanFormatOf(fileName, decoded->text) == PlanFormat::Json
                                ? ParseJsonPlan(fileName, decoded->text)
                                : ParseCsvPlan(fileName, decoded->text);
    if (result.plan) {
        result.plan->readAsGb18030 = decoded->fromGb18030;
    }
    return result;
}

PlanReadResult ReadPlanFile(const std::string& path)
{
    std::string error;
    const std::optional<platform::BoundedRead> read =
        platform::ReadFileBounded(path, kPlanMaxBytes, error);
    if (!read) {
        return PlanFailure(PlanErrorKind::CannotRead, path, 0, {}, {error});
    }
    if (read->tooLarge) {
        return PlanFailure(PlanErrorKind::TooLarge, path, 0, {},
                           {std::to_string(kPlanMaxBytes / (1024 * 1024))});
    }
    return ParsePlan(path, read->content);
}

} // namespace ostrell
