// Strict UTF-8 decoding of one character.
#include "host/utf8.h"

#include <cstdint>

namespace {

// The bytes of a character that begins with `lead` (at least 0x80), or 0
// for a byte that begins none.
size_t sequenceLength(uint8_t lead) {
    // 0xC0 and 0xC1 could begin only overlong forms of values below 0x80, so they begin nothing.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(uint8_t c) { return (c & 0xC0) == 0x80; }

}  // namespace

Utf8Char utf8At(std::string_view text, size_t at) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    const size_t n = sequenceLength(lead);
    // The default result has length 1, so a caller can step past the bad byte and try the next.
    if (n == 0 || at + n > text.size()) return {};
    // Keeps the lead's payload bits: for E2 82 AC, n is 3, the mask is 0x0F, and the value grows
    // from 2 to 0x82 to 0x20AC.
    char32_t cp = lead & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        const uint8_t c = static_cast<uint8_t>(text[at + k]);
        if (!isContinuation(c)) return {};
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length and refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
    return {cp, n, true};
}

bool utf8CutShort(std::string_view text, size_t at) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    // A byte that begins no character has length 0 and so is never cut short.
    if (lead < 0x80 || at + sequenceLength(lead) <= text.size()) return false;
    for (size_t k = at + 1; k < text.size(); ++k)
        if (!isContinuation(static_cast<uint8_t>(text[k]))) return false;
    return true;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8At(text, i);
        if (c.valid) out += text.substr(i, c.length);
        else out += "\xEF\xBF\xBD";
        // The length is at least 1, so the loop ends; a cut-off E2 82 yields two replacements.
        i += c.length;
    }
    return out;
}
