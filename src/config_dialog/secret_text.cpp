#include "config_dialog/secret_text.h"

#include "platform/secure_wipe.h"

#include <QLineEdit>
#include <QString>

namespace ostrell {

void WipeQString(QString& text)
{
    QString::DataPointer& data = text.data_ptr();
    // Shared covers the null and the static (literal) strings as well.
    if (!data.isShared()) {
        // Removing at either end only moves the ends within the allocation.
        char16_t* const start = data.data() - data.freeSpaceAtBegin();
        const qsizetype length = data.freeSpaceAtBegin() + data.size + data.freeSpaceAtEnd();
        platform::SecureWipe(start, static_cast<std::size_t>(length) * sizeof(char16_t));
        // Emptied in place: the zeroed buffer goes with the string.
        text.resize(0);
        return;
    }
    text = QString();
}

void WipeEditText(QLineEdit* edit)
{
    QString text = edit->text();
    // Setting a new text lets go of the buffer; clearing would edit it in place.
    edit->setText(QString());
    WipeQString(text);
}

} // namespace ostrell
