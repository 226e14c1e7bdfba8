// Wiping passwords held in Qt strings and line edits; the byte wipe is the
// platform's (platform/secure_wipe.h).
#pragma once

class QLineEdit;
class QString;

namespace ostrell {

// Overwrites every character the string's buffer holds (also those past its
// end that an edit left there), then empties it. A buffer that other
// QStrings share is theirs too and is only let go.
void WipeQString(QString& text);

// Empties the edit and wipes the text it held.
void WipeEditText(QLineEdit* edit);

} // namespace ostrell
