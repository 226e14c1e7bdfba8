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

// Lets a user name or password field take no more characters than its login
// field holds bytes (each character takes one at least); the login rule
// refuses what is still too long in bytes. A longer text already in the
// field (a stored default password) stays whole, so that the rule refuses it
// by name instead of the field cutting it.
void LimitToLoginField(QLineEdit* edit);

} // namespace ostrell
