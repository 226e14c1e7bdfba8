#include "config_dialog/line_edit_text.h"

#include "discovery/protocol.h"
#include "platform/code_page.h"

#include <QLineEdit>
#include <algorithm>

namespace ostrell {

std::string LocalEditText(const QLineEdit* edit)
{
    return platform::Utf8ToLocal(edit->text().toStdString());
}

std::string FieldText(const QLineEdit* edit)
{
    std::string local = LocalEditText(edit);
    local.resize(std::min(local.size(), kMaxCredentialLength));
    // A NUL typed into the field would end the text for every reader.
    return local.substr(0, local.find('\0'));
}

void LimitToLoginField(QLineEdit* edit)
{
    edit->setMaxLength(
        std::max(static_cast<int>(kMaxCredentialLength), static_cast<int>(edit->text().size())));
}

} // namespace ostrell
