// Texts that carry a device's words, on their way into Qt widgets. Qt takes
// a tooltip (and a label left at Qt::AutoText) for rich text whenever
// Qt::mightBeRichText says so, and would then load a device's
// "<img src=/dev/zero>" as a picture. Labels and message boxes that may show
// device words are set to Qt::PlainText; tooltips go through PlainToolTip.
#pragma once

#include <QString>

namespace ostrell {

// A tooltip that shows `text` exactly as written: the text itself when Qt
// takes it for plain text, else the text escaped in an HTML paragraph that
// keeps its spaces and line breaks.
QString PlainToolTip(const QString& text);

} // namespace ostrell
