// The real world behind the windows, with the user's settings wired in: the
// language word is written when the user picks a language; the default
// password is only read, where it is changed is the user's business.
#pragma once

#include "app/settings_store.h"
#include "main_window/vandrel_dlg.h"

namespace ostrell {

CVandrelDlg::Services MainWindowServices(const SettingsStore& store);
// The configuration dialog's part of them.
CDeviceModifyDlg::Services ModifyDialogServices(const SettingsStore& store);

// The language index stored in the settings (Simplified Chinese unless the
// word is exactly "English").
int StoredLanguageIndex(const SettingsStore& store);

} // namespace ostrell
