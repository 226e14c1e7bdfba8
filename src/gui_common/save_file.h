// Files the windows write for the user (the list's export, a plan's report):
// asked for in a save dialog offering CSV and JSON, and written whole or not
// at all.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string>

class QWidget;

namespace ostrell {

// Writes a new file that takes the name's place, so the file is either whole
// or as it was before (no part file is left); a symbolic link, pipe, device
// or folder under the name is refused, nothing written through it, and so
// are the files named in `keep` (a plan beside its report) by any of their
// names. The reason in the current language (or the system's) when the
// write failed, else nothing.
std::optional<QString> WriteWholeFile(const QString& path, const std::string& text,
                                      std::span<const std::string> keep = {});

// Asks where to write in a save dialog offering CSV and JSON: a name typed
// without an extension gets the chosen type's before the dialog asks
// whether to replace an existing file. Empty when the user cancels.
QString AskExportPath(QWidget* parent, const QString& title);

} // namespace ostrell
