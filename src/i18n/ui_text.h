// The text of a language key as a QString, for the Qt windows.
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
