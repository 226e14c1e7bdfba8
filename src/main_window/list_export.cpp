#include "main_window/list_export.h"

#include "device_export/output_formats.h"
#include "gui_common/save_file.h"

namespace ostrell {

std::optional<QString> ExportList(const QString& path, std::span<const DeviceRecord> records,
                                  std::span<const std::string> sites)
{
    const OutputFormat format = ExportFormatOf(path.toStdString()).value_or(OutputFormat::Csv);
    const LeadingColumn site{"site", sites};
    return WriteWholeFile(path, FormatExportFile(format, records, sites.empty() ? nullptr : &site));
}

} // namespace ostrell
