// The code page 437 glyphs of the screen's bytes, and the bytes that show
// them on a terminal (UTF-8, or ASCII stand-ins where the locale is not
// UTF-8): the one place where cells become the bytes a terminal is sent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How text reaches the terminal or a redirected output.
enum class TextEncoding { Utf8, Ascii };

char32_t glyphCodePoint(uint8_t byte);
// The screen byte whose glyph is cp, or -1 when none is.
int byteForCodePoint(char32_t cp);
// The file system's bytes (UTF-8) of a text typed on the console: bytes
// below 128 as they are, the others as the UTF-8 of their glyph; nothing
// when it holds kNoGlyph, a typed character the screen could not hold.
std::optional<std::string> typedTextAsUtf8(std::string_view typed);

// A word from the command line as it may be shown again: valid UTF-8 as it
// stands (ASCII where the encoding is), a control byte or a byte that is no
// UTF-8 as '?'; never an escape sequence.
std::string printableArgument(std::string_view word, TextEncoding encoding);

// The printable ASCII character that stands for cp where UTF-8 cannot be
// written: lines of the box-drawing block as '-', '|' or '+', arrows and
// triangles as '<', '>', '^' or 'v', anything else outside ASCII as '.'.
char asciiStandIn(char32_t cp);

// The bytes that show each screen byte (byte 0 is a blank), for one
// encoding; made once for each.
class GlyphTable {
public:
    static const GlyphTable& of(TextEncoding encoding);

    void append(std::string& out, std::span<const uint8_t> bytes) const;
    void append(std::string& out, std::string_view bytes) const {
        append(out, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    // 1, 2 or 3 bytes.
    size_t length(uint8_t byte) const { return glyphs_[byte].length; }
    std::string_view text(uint8_t byte) const { return {glyphs_[byte].bytes, glyphs_[byte].length}; }
    TextEncoding encoding() const { return encoding_; }

    explicit GlyphTable(TextEncoding encoding);

private:
    TextEncoding encoding_;
    struct Glyph {
        char bytes[3];
        uint8_t length;
    };
    std::array<Glyph, 256> glyphs_{};
};

// The UTF-8 text of the glyph of a byte, and UTF-8 glyphs appended.
inline std::string glyphUtf8(uint8_t byte) { return std::string(GlyphTable::of(TextEncoding::Utf8).text(byte)); }
inline void appendGlyphs(std::string& out, std::string_view bytes) {
    GlyphTable::of(TextEncoding::Utf8).append(out, bytes);
}
