// The "local 8-bit code page" of the device texts.
//
// On Windows it is the system's ANSI code page (CP_ACP), as the appliances'
// own tools use it: LocalCodePageName() is "CP936" and the like, converted
// with MultiByteToWideChar/WideCharToMultiByte; a character the code page
// cannot hold becomes '?'. A system whose ANSI code page is UTF-8 (65001)
// follows the UTF-8 rule below.
//
// On Linux: the appliances send 8-bit texts in the code page of the Windows
// machines they were set up from: for their users that is the Chinese code
// page (GBK, a subset of GB18030) or plain ASCII, and device names are often
// UTF-8. Linux desktops run UTF-8 locales, where decoding such bytes as UTF-8
// alone would show replacement characters for every Chinese name. So:
//
//  * On a UTF-8 locale (and on the plain C/POSIX locale, whose ASCII is not a
//    useful answer), the local code page is UTF-8 with GB18030 as the legacy
//    fallback: bytes that are valid UTF-8 are taken as UTF-8, anything else is
//    decoded as GB18030, which covers GBK and ASCII. A byte that GB18030
//    cannot decode either becomes U+FFFD. Writing UTF-8 text "to the local
//    code page" keeps it as UTF-8.
//  * On any other locale (say zh_CN.GB18030 or en_US.ISO-8859-1) the locale's
//    own character set is the local code page, converted with iconv; a
//    character the code page cannot hold becomes '?', its default character.
//
// The locale is read from the environment (LC_ALL, LC_CTYPE, LANG) once,
// without touching the process's global locale.
#pragma once

#include <string>
#include <string_view>

namespace ostrell::platform {

// The texts the devices send, read by one rule on every system, whatever the
// system's own code page: bytes that are valid UTF-8 are UTF-8, anything else
// is GB18030 (which covers GBK and ASCII), the code page the appliances are
// set up in. A byte that neither decodes becomes U+FFFD. (On Windows without
// GB18030's tables, as under Wine, its four-byte forms of characters below
// U+10000 read as U+FFFD too; see gb18030.h.)
std::string DeviceTextToUtf8(std::string_view bytes);

// 8-bit text in the local code page -> UTF-8.
std::string LocalToUtf8(std::string_view local);

// UTF-8 -> 8-bit text in the local code page.
std::string Utf8ToLocal(std::string_view utf8);

// The character set name behind the two conversions: "UTF-8" for the UTF-8
// with GB18030 fallback rule, otherwise the locale's own (as iconv names it)
// or, on Windows, "CP" and the code page number.
std::string LocalCodePageName();

// The conversions for an explicitly named character set, as used for
// LocalCodePageName() != "UTF-8"; for tests and tools. Windows knows UTF-8,
// GB18030, GBK, ISO-8859-1 and "CP<number>"; for an unknown name (on either
// system) the text passes as UTF-8 with ill-formed parts replaced.
std::string CharsetToUtf8(std::string_view text, const char* charset);
std::string Utf8ToCharset(std::string_view utf8, const char* charset);

} // namespace ostrell::platform
