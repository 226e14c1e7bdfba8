#include "gui_common/line_edit_text.h"

#include "discovery/protocol.h"
#include "platform/code_page.h"
#include "platform/secure_wipe.h"

#include <QLineEdit>
#include <algorithm>

namespace ostrell {

// The edits hold passwords too: the copies made on the way are wiped.
std::string LocalEditText(const QLineEdit* edit)
{
    std::string utf8 = edit->text().toStdString();
    const platform::WipeOnExit wipe(utf8);
    return platform::Utf8ToLocal(utf8);
}

std::string FieldText(const QLineEdit* edit)
{
    std::string local = LocalEditText(edit);
    const platform::WipeOnExit wipe(local);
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
