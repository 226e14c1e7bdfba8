// The List menu's export: the shown rows written to a file in the
// command-line tool's CSV or JSON, chosen by the file's extension.
#pragma once

#include "device_export/device_record.h"

#include <QString>
#include <optional>
#include <span>
#include <string>

class QWidget;

namespace ostrell {

// Writes a new file that takes the name's place, so the file is either whole
// or as it was before (no part file is left); a symbolic link, pipe, device
// or folder under the name is refused, nothing written through it. ".json"
// gives JSON, any other name CSV, which starts with a UTF-8 byte-order mark
// for spreadsheets. The reason in the current language (or the system's)
// when the write failed, else nothing.
std::optional<QString> ExportList(const QString& path, std::span<const DeviceRecord> devices);

// The same whole-or-nothing write of any text (a plan's report); the files
// named in `keep` (the plan) are refused by any of their names.
std::optional<QString> WriteWholeFile(const QString& path, const std::string& text,
                                      std::span<const std::string> keep = {});

// Asks where to export in a save dialog offering CSV and JSON: a name typed
// without an extension gets the chosen type's before the dialog asks
// whether to replace an existing file. Empty when the user cancels.
QString AskExportPath(QWidget* parent, const QString& title);

} // namespace ostrell
