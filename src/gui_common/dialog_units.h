// Dialog units, the font-relative measure of dialog templates, turned into
// pixels the way Windows does it: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.
#pragma once

#include <QFontMetrics>

namespace ostrell {

class DialogUnits
{
public:
    explicit DialogUnits(const QFontMetrics& metrics);

    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }

private:
    int m_baseX;
    int m_baseY;
};

} // namespace ostrell
