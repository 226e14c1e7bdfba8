#include "app/window_services.h"

#include "app/stored_settings.h"
#include "diagnose_dialog/diagnose_dlg.h"
#include "plan_dialog/site_plan_dlg.h"
#ifdef OSTRELL_WITH_SITES
#include "app/site_settings.h"
#endif

namespace ostrell {

CDeviceModifyDlg::Services ModifyDialogServices(const SettingsStore& store)
{
    CDeviceModifyDlg::Services dialog = CDeviceModifyDlg::Services::Real();
    dialog.defaultPassword = [store] { return StoredDefaultPassword(store); };
    return dialog;
}

CVandrelDlg::Services MainWindowServices(const SettingsStore& store)
{
    const CDeviceModifyDlg::Services dialog = ModifyDialogServices(store);
    CVandrelDlg::Services services = CVandrelDlg::Services::Real(dialog);
    const auto runPlan = [](SearchFunction search, SitePlanDlg::Services::SetNetworkSender send,
                            std::function<QString()> defaultPassword,
                            const std::optional<std::string>& localAddress, QWidget* parent) {
        SitePlanDlg planDialog(SitePlanDlg::Services::Real(std::move(search), std::move(send),
                                                           std::move(defaultPassword)),
                               localAddress, parent);
        planDialog.exec();
        return planDialog.sentChanges();
    };
    services.runPlanDialog = [runPlan, search = services.search, dialog](
                                 const std::optional<std::string>& localAddress, QWidget* parent) {
        return runPlan(search, dialog.sendSetNetwork, dialog.defaultPassword, localAddress, parent);
    };
    // A site's picture is its search; its agent sends, with the typed credentials.
    services.runSitePlanDialog = [runPlan, dialog](SearchFunction search,
                                                   CDeviceModifyDlg::Services senders,
                                                   QWidget* parent) {
        auto password =
            senders.defaultPassword ? std::move(senders.defaultPassword) : dialog.defaultPassword;
        return runPlan(std::move(search), std::move(senders.sendSetNetwork), std::move(password),
                       std::nullopt, parent);
    };
    services.runDiagnoseDialog = [search = services.search](QWidget* parent) {
        DiagnoseDlg diagnoseDialog(DiagnoseDlg::Services::Real(search), parent);
        diagnoseDialog.exec();
    };
    services.storeLanguage = [store](int languageIndex) {
        return StoreLanguage(store, languageIndex);
    };
    services.storedInterface = [store] { return StoredInterface(store); };
    services.storeInterface = [store](const std::string& address) {
        return StoreInterface(store, address);
    };
#ifdef OSTRELL_WITH_SITES
    AddSiteServices(services, store, dialog.defaultPassword);
#endif
    return services;
}

} // namespace ostrell
