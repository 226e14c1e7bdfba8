// The text of a language key as a QString, for the Qt windows. (Not named
// ui_*.h: Qt's automatic uic would take such an include for a form of its own.)
#pragma once

#include "i18n/lang.h"

#include <QString>
#include <string_view>

namespace ostrell {

inline QString UiText(std::u16string_view key)
{
    return QString::fromStdU16String(LangText(key));
}

} // namespace ostrell
