// Glyphs on their way out: UTF-8 or ASCII stand-ins, per character set.
#include "host/glyphs.h"

#include <array>
#include <initializer_list>

#include "host/utf8.h"

namespace {

// Builds, for each character set, a table of the bytes that show every screen byte, and converts
// between those bytes, UTF-8 and ASCII. A table is filled once, in its constructor, from the code
// points of its set, with asciiStandIn choosing the character where UTF-8 is not wanted;
// afterwards appending text is only a lookup. GlyphTable::of goes through Glyphs::of, so both
// share the same tables. The free functions work on names and typed text, and only typedTextAsUtf8
// reads a table.
bool isOneOf(char32_t cp, std::initializer_list<char32_t> set) {
    for (char32_t c : set)
        if (c == cp) return true;
    return false;
}

}  // namespace

char asciiStandIn(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
    if (cp >= 0x2500 && cp <= 0x257F) {  // the box-drawing block
        if (isOneOf(cp, {0x2500, 0x2501, 0x2550, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D})) return '-';
        if (isOneOf(cp, {0x2502, 0x2503, 0x2551, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F})) return '|';
        // Corners, tees and crossings end here, and so do the block's diagonals: U+2554, a double
        // corner, becomes '+', while U+2550, a double line, became '-' above.
        return '+';
    }
    if (isOneOf(cp, {0x25BA, 0x25B6, 0x2192})) return '>';
    if (isOneOf(cp, {0x25C4, 0x25C0, 0x2190})) return '<';
    if (cp == 0x2191) return '^';
    if (cp == 0x2193) return 'v';
    return '.';
}

std::optional<std::string> typedTextAsUtf8(std::string_view typed, const std::vector<bool>& rawControls) {
    std::string out;
    const GlyphTable& utf8 = GlyphTable::of(TextEncoding::Utf8, Charset::Cp437);
    for (size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        const uint8_t b = static_cast<uint8_t>(c);
        if (b == kNoGlyph) return std::nullopt;
        // Printable ASCII as it is, and so is a control byte typed as
        // itself; every other byte is the glyph it shows, so that a typed
        // U+263A names the file it is in (not byte 1), and Ctrl-A the one
        // of byte 1.
        const bool control = b < 0x20 || b == 0x7F;
        // rawControls may be shorter than typed, and is empty by default: a control byte past its
        // end is taken as a glyph, so byte 1 then becomes the three bytes of U+263A.
        if ((b >= 0x20 && b < 0x7F) || (control && i < rawControls.size() && rawControls[i])) out += c;
        else out += utf8.text(b);
    }
    return out;
}

std::string printableArgument(std::string_view word, TextEncoding encoding) {
    std::string out;
    for (size_t i = 0; i < word.size();) {
        const Utf8Char c = utf8At(word, i);
        // C0 and C1 controls and DEL are controls, whichever form they take.
        if (!c.valid || c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint < 0xA0)) out += '?';
        else if (c.length == 1 || encoding == TextEncoding::Utf8) out.append(word.substr(i, c.length));
        else out += '?';
        // The step must be at least 1 for an invalid sequence too, or the loop would not end.
        i += c.length;
    }
    return out;
}

Text cp437OfUtf8(std::string_view name) {
    Text out;
    for (size_t i = 0; i < name.size();) {
        const Utf8Char c = utf8At(name, i);
        // ASCII is code page 437's own, control characters included (the
        // screen shows them as the glyphs of their places).
        const int byte = !c.valid ? -1 : c.codePoint < 0x80 ? static_cast<int>(c.codePoint) : byteForCodePoint(c.codePoint);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += c.length;
    }
    return out;
}

GlyphTable::GlyphTable(Charset charset, TextEncoding encoding) : encoding_(encoding) {
    for (size_t i = 0; i < 256; ++i) {
        const char32_t cp = codePointOf(charset, static_cast<uint8_t>(i));
        Glyph& g = glyphs_[i];
        if (encoding == TextEncoding::Ascii) {
            g.bytes[0] = asciiStandIn(cp);
            g.length = 1;
        } else if (cp < 0x80) {
            g.bytes[0] = static_cast<char>(cp);
            g.length = 1;
        } else if (cp < 0x800) {
            g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            g.length = 2;
        } else if (cp < 0x10000) {
            // Four bits go into the lead byte and six into each byte after it: U+263A gives E2 98
            // BA.
            g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            g.length = 3;
        } else {
            g.bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
            g.bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            g.bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            g.bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
            g.length = 4;
        }
    }
}

const GlyphTable& GlyphTable::of(TextEncoding encoding, Charset charset) {
    return Glyphs::of(encoding).table(charset);
}

void GlyphTable::append(std::string& out, std::span<const uint8_t> bytes) const {
    for (uint8_t b : bytes) out.append(glyphs_[b].bytes, glyphs_[b].length);
}

// The tables stand in the order of Charset's values, because table() and append() use those values
// as indexes; a set added to one must take the same place in the other.
Glyphs::Glyphs(TextEncoding encoding)
    : tables_{GlyphTable(Charset::Cp437, encoding), GlyphTable(Charset::Petscii, encoding),
              GlyphTable(Charset::PetsciiLower, encoding)},
      encoding_(encoding) {}

const Glyphs& Glyphs::of(TextEncoding encoding) {
    // Both encodings are built at the first call, whichever is asked for, and last until the
    // program ends, so callers may keep the references.
    static const Glyphs utf8(TextEncoding::Utf8);
    static const Glyphs ascii(TextEncoding::Ascii);
    return encoding == TextEncoding::Ascii ? ascii : utf8;
}

void Glyphs::append(std::string& out, std::span<const uint8_t> bytes, std::span<const uint8_t> sets) const {
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Nothing is checked here: sets must be at least as long as bytes, and each of its values
        // must be the index of a table.
        const GlyphTable& t = tables_[sets[i]];
        out.append(t.text(bytes[i]));
    }
}
