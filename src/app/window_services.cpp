#include "app/window_services.h"

#include "app/stored_settings.h"

namespace ostrell {

CDeviceModifyDlg::Services ModifyDialogServices(const SettingsStore& store)
{
    CDeviceModifyDlg::Services dialog = CDeviceModifyDlg::Services::Real();
    dialog.defaultPassword = [store] { return StoredDefaultPassword(store); };
    return dialog;
}

CVandrelDlg::Services MainWindowServices(const SettingsStore& store)
{
    CVandrelDlg::Services services = CVandrelDlg::Services::Real(ModifyDialogServices(store));
    services.storeLanguage = [store](int languageIndex) {
        return StoreLanguage(store, languageIndex);
    };
    services.storedInterface = [store] { return StoredInterface(store); };
    services.storeInterface = [store](const std::string& address) {
        return StoreInterface(store, address);
    };
    return services;
}

} // namespace ostrell
