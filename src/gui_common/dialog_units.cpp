#include "gui_common/dialog_units.h"

#include <QString>

namespace ostrell {

DialogUnits::DialogUnits(const QFontMetrics& metrics)
{
    // Windows' average: the width of the 52 Latin letters over 26, rounded half.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

} // namespace ostrell
