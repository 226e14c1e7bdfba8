// Reads what the main window's list shows, the way a user sees it: a cell's
// text and a row's text colour.
#pragma once

#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"

#include <QColor>
#include <QString>

namespace ostrell::testing {

inline QString Cell(const CVandrelDlg& window, int row, int column)
{
    const auto& model = window.model();
    return model.data(model.index(row, column)).toString();
}

inline QColor TextColour(const CVandrelDlg& window, int row)
{
    const auto& model = window.model();
    return model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>();
}

} // namespace ostrell::testing
