/*
 * Escapes only text that Qt would read as rich, so "<" becomes "&lt;" there and stays untouched
 * elsewhere.
 */
#include "i18n/plain_text_qt.h"

#include <QTextDocument>

namespace ostrell {

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace ostrell
