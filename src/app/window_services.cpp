#include "app/window_services.h"

#include "discovery/default_credentials.h"
#include "i18n/lang_table.h"
#include "i18n/language_word.h"

namespace ostrell {

CDeviceModifyDlg::Services ModifyDialogServices(const SettingsStore& store)
{
    CDeviceModifyDlg::Services dialog = CDeviceModifyDlg::Services::Real();
    dialog.defaultPassword = [store] {
        return store.Read(QString::fromLatin1(kCommonSection),
                          QString::fromLatin1(kDefaultPasswordName),
                          QString::fromLatin1(kDefaultPassword));
    };
    return dialog;
}

CVandrelDlg::Services MainWindowServices(const SettingsStore& store)
{
    CVandrelDlg::Services services = CVandrelDlg::Services::Real(ModifyDialogServices(store));
    services.storeLanguage = [store](int languageIndex) {
        store.Write(QString::fromLatin1(kCommonSection), QString::fromLatin1(kLanguageName),
                    QString::fromUtf8(LanguageWordForIndex(languageIndex)));
    };
    return services;
}

int StoredLanguageIndex(const SettingsStore& store)
{
    const QString word =
        store.Read(QString::fromLatin1(kCommonSection), QString::fromLatin1(kLanguageName),
                   QString::fromUtf8(LanguageWordForIndex(kLanguageSimplifiedChinese)));
    return LanguageIndexFromWord(word.toStdString());
}

} // namespace ostrell
