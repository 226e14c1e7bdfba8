// Internal to the configuration dialog: one batch run in progress, what it
// assigns, how far it is, and the input block that keeps the user out until
// it ends.
#pragma once

#include "config_dialog/batch_assignment.h"
#include "config_dialog/device_modify_dlg.h"
#include "config_dialog/input_blocker.h"

#include <QStringList>
#include <memory>

namespace ostrell {

struct CDeviceModifyDlg::BatchRun
{
    BatchAssignment assignment;
    std::size_t affected = 0;
    std::size_t next = 0;
    std::unique_ptr<InputBlocker> blocker;
    // "MAC: reason" of every device whose command could not go out.
    QStringList notSent;
};

} // namespace ostrell
