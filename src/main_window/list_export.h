// The List menu's export: the shown rows written to a file in the
// command-line tool's CSV or JSON, chosen by the file's extension.
#pragma once

#include "device_export/device_record.h"

#include <QString>
#include <optional>
#include <span>
#include <string>

namespace ostrell {

// ".json" gives JSON, any other name CSV, which starts with a UTF-8
// byte-order mark for spreadsheets; written whole or not at all
// (WriteWholeFile). With `sites` (one per device), a "site" column goes
// first. The reason when the write failed, else nothing.
std::optional<QString> ExportList(const QString& path, std::span<const DeviceRecord> devices,
                                  std::span<const std::string> sites = {});

} // namespace ostrell
