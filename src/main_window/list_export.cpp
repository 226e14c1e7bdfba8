#include "main_window/list_export.h"

#include "device_export/output_formats.h"

#include <QFileDialog>
#include <QSaveFile>
#include <string>
#include <vector>

namespace ostrell {
namespace {

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");

} // namespace

std::optional<QString> ExportList(const QString& path, std::span<const DeviceRecord> records)
{
    const OutputFormat format = ExportFormatOf(path.toStdString()).value_or(OutputFormat::Csv);
    return WriteWholeFile(path, FormatDevices(format, records));
}

std::optional<QString> WriteWholeFile(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

QString AskExportPath(QWidget* parent, const QString& title)
{
    QString chosenFilter = kCsvFilter;
    QString path = QFileDialog::getSaveFileName(
        parent, title, QString(), kCsvFilter + QStringLiteral(";;") + kJsonFilter, &chosenFilter);
    if (!path.isEmpty() && !ExportFormatOf(path.toStdString())) {
        path += chosenFilter == kJsonFilter ? QStringLiteral(".json") : QStringLiteral(".csv");
    }
    return path;
}

} // namespace ostrell
