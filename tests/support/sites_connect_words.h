// The sites dialog's Connect as a user clicks it, against a real broker: the
// words the dialog shows for the settings typed, in the current language.
#pragma once

#include "find_child.h"
#include "sites_dialog/sites_dlg.h"

#include <QPushButton>
#include <QSignalSpy>

namespace ostrell::test {

// Empty when no check ended in time (a check gives up well before).
inline QString ConnectWords(const SitesSettings& typed)
{
    SitesDlg dialog(SitesDlg::Services::Real(), typed, QString());
    QSignalSpy checked(&dialog, &SitesDlg::checked);
    Child<QPushButton>(dialog, "sitesConnect")->click();
    return checked.wait(15000) ? dialog.resultText() : QString();
}

} // namespace ostrell::test
