#include "gui_common/save_file.h"

#include "i18n/lang_qt.h"
#include "platform/replace_file.h"

#include <QFileDialog>
#include <string>

namespace ostrell {
namespace {

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");

} // namespace

std::optional<QString> WriteWholeFile(const QString& path, const std::string& text,
                                      std::span<const std::string> keep)
{
    const platform::ReplaceResult result =
        platform::ReplaceFileWhole(path.toStdString(), text, keep);
    switch (result.refusal) {
    case platform::ReplaceRefusal::None:
        return std::nullopt;
    case platform::ReplaceRefusal::SymbolicLink:
        return UiText(u"IDS_FILE_IS_SYMLINK");
    case platform::ReplaceRefusal::NotRegularFile:
        return UiText(u"IDS_FILE_NOT_REGULAR");
    case platform::ReplaceRefusal::KeptFile:
        return UiText(u"IDS_FILE_IS_PLAN");
    case platform::ReplaceRefusal::SystemError:
        break;
    }
    return QString::fromStdString(result.systemReason);
}

QString AskExportPath(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title, QString(), kCsvFilter + QStringLiteral(";;") + kJsonFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog puts the type's extension on a name typed without one
    // before it asks whether to replace a file, so the question names the
    // file that is written.
    dialog.selectNameFilter(kCsvFilter);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         dialog.setDefaultSuffix(filter == kJsonFilter ? QStringLiteral("json")
                                                                       : QStringLiteral("csv"));
                     });
#ifndef Q_OS_WIN
    // The GTK and portal dialogs ask about the name as typed and get the
    // suffix only afterwards; Qt's own dialog, like the Windows one, asks
    // about the name with it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().front();
}

} // namespace ostrell
