// The real world behind the windows, with the user's settings wired in.
#pragma once

#include "app/settings_store.h"
#include "main_window/vandrel_dlg.h"

namespace ostrell {

CVandrelDlg::Services MainWindowServices(const SettingsStore& store);
// The configuration dialog's part of them.
CDeviceModifyDlg::Services ModifyDialogServices(const SettingsStore& store);

} // namespace ostrell
