// Glyphs on their way out: UTF-8 or ASCII stand-ins, per character set.
#include "glyphs.h"

#include <array>
#include <initializer_list>

#include "keys.h"

namespace {

bool isOneOf(char32_t cp, std::initializer_list<char32_t> set) {
    for (char32_t c : set)
        if (c == cp) return true;
    return false;
}

}  // namespace

// The tests run from exact to general, and what none of them catches, control codes and 0x7F
// included, becomes a dot. The result is thus one printable byte for any code point.
char asciiStandIn(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
    if (cp >= 0x2500 && cp <= 0x257F) {  // the box-drawing block
        // Horizontal lines, whether light, heavy, double or dashed. What is in neither this set
        // nor the vertical one, such as the corner 0x250C, becomes a plus.
        if (isOneOf(cp, {0x2500, 0x2501, 0x2550, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D})) return '-';
        if (isOneOf(cp, {0x2502, 0x2503, 0x2551, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F})) return '|';
        return '+';
    }
    if (isOneOf(cp, {0x25BA, 0x25B6, 0x2192})) return '>';
    if (isOneOf(cp, {0x25C4, 0x25C0, 0x2190})) return '<';
    if (cp == 0x2191) return '^';
    if (cp == 0x2193) return 'v';
    return '.';
}

// A single kNoGlyph byte rejects the whole text, and what was converted before it is dropped.
std::optional<std::string> typedTextAsUtf8(std::string_view typed) {
    std::string out;
    const GlyphTable& utf8 = GlyphTable::of(TextEncoding::Utf8, Charset::Cp437);
    for (char c : typed) {
        const uint8_t b = static_cast<uint8_t>(c);
        if (b == kNoGlyph) return std::nullopt;
        // Printable ASCII as it is; every other byte is the glyph it shows,
        // so that a typed U+263A names the file it is in (not byte 1).
        if (b >= 0x20 && b < 0x7F) out += c;
        else out += utf8.text(b);
    }
    return out;
}

std::string printableArgument(std::string_view word, TextEncoding encoding) {
    std::string out;
    for (size_t i = 0; i < word.size();) {
        const uint8_t lead = static_cast<uint8_t>(word[i]);
        // The lead byte gives the length of the sequence. 0x80 to 0xC1 and those above 0xF4 get 0,
        // since no valid UTF-8 sequence starts with them.
        size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        // The length is tested first, so the loop below cannot read past the end of a word cut off
        // inside a sequence.
        bool valid = n > 0 && i + n <= word.size();
        for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<uint8_t>(word[i + k]) & 0xC0) == 0x80;
        // C1 controls, written as two bytes of UTF-8, are controls too.
        if (valid && n == 2 && lead == 0xC2 && static_cast<uint8_t>(word[i + 1]) < 0xA0) valid = false;
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, and the next one is tried as a lead itself: E2 41
            // gives a question mark and then A, so no readable letter is lost.
            ++i;
        } else if (n == 1) {
            out += lead < 0x20 || lead == 0x7F ? '?' : static_cast<char>(lead);
            ++i;
        } else {
            // A sequence is copied or replaced as a whole, so in ASCII a three-byte character
            // gives one question mark, not three.
            if (encoding == TextEncoding::Utf8) out.append(word.substr(i, n));
            else out += '?';
            i += n;
        }
    }
    return out;
}

// Encodes all 256 bytes of the set once, so that output is only a copy. The length is stored
// because code point 0 is a glyph of one zero byte, which a terminator could not tell from an
// empty one.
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
            // For example, 0x2500 becomes E2 94 80: its top 4 bits, then two groups of 6.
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

// The tables stand in the order of the Charset values, because append uses a set's number as the
// index.
Glyphs::Glyphs(TextEncoding encoding)
    : tables_{GlyphTable(Charset::Cp437, encoding), GlyphTable(Charset::Petscii, encoding),
              GlyphTable(Charset::PetsciiLower, encoding)},
      encoding_(encoding) {}

// Both are built on the first call, whichever is asked for, and live until the program ends, so
// the references handed out stay valid.
const Glyphs& Glyphs::of(TextEncoding encoding) {
    static const Glyphs utf8(TextEncoding::Utf8);
    static const Glyphs ascii(TextEncoding::Ascii);
    return encoding == TextEncoding::Ascii ? ascii : utf8;
}

// Each byte is shown in the set at the same index of sets, which must therefore be at least as
// long as bytes and hold only values from 0 to 2.
void Glyphs::append(std::string& out, std::span<const uint8_t> bytes, std::span<const uint8_t> sets) const {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const GlyphTable& t = tables_[sets[i]];
        out.append(t.text(bytes[i]));
    }
}
