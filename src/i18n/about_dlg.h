// The About box: icon, version line, copyright line and OK, labelled in the
// current language and relabelled while it is open.
#pragma once

#include "i18n/lang.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ostrell {

class CAboutDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    void OnLanguageChanged() override;

private:
    QLabel* m_versionLabel;
    QPushButton* m_okButton;
};

} // namespace ostrell
