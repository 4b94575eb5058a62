// Strict UTF-8 decoding of one character.
#include "host/utf8.h"

#include <cstdint>

Utf8Char utf8At(std::string_view text, size_t at) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    const size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                    : 0;
    if (n == 0 || at + n > text.size()) return {};
    char32_t cp = lead & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        const uint8_t c = static_cast<uint8_t>(text[at + k]);
        if ((c & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
    return {cp, n, true};
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8At(text, i);
        if (c.valid) out += text.substr(i, c.length);
        else out += "\xEF\xBF\xBD";
        i += c.length;
    }
    return out;
}
