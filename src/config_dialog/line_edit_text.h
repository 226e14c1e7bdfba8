// A line edit's text as the device fields take it: 8-bit, in the local code
// page.
#pragma once

#include <string>

class QLineEdit;

namespace ostrell {

// The whole text, converted.
std::string LocalEditText(const QLineEdit* edit);

// What a 16-byte field keeps of it: at most 15 bytes, ending at a typed NUL.
std::string FieldText(const QLineEdit* edit);

} // namespace ostrell
