// The locale's character set, read once at start-up.
#include "host/locale_encoding.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace {

// Chooses between UTF-8 and ASCII output: the C library's codeset decides when setlocale succeeds,
// else the locale names in the environment do.
bool namesUtf8(const char* name) {
    std::string lower(name);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

TextEncoding localeEncoding() {
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? TextEncoding::Utf8 : TextEncoding::Ascii;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A non-empty LC_ALL that does not name UTF-8 ends the search with Ascii, whatever LANG
        // says.
        if (value && *value) return namesUtf8(value) ? TextEncoding::Utf8 : TextEncoding::Ascii;
    }
    return TextEncoding::Ascii;
}
