// Glyphs on their way to a terminal or a redirected output: the bytes that
// show each screen byte, in UTF-8 or as ASCII stand-ins where the locale is
// not UTF-8, for each character set; the one place where cells become the
// bytes a terminal is sent.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/charsets.h"
#include "host/text.h"

// The byte of a typed character that code page 437 has no byte for. Byte 0
// is never typed otherwise (a terminal's NUL is Ctrl-@, a scan-code key),
// so an answer that holds it is known to have lost a character.
constexpr uint8_t kNoGlyph = 0;

// How text reaches the terminal or a redirected output.
enum class TextEncoding { Utf8, Ascii };

// The file system's bytes (UTF-8) of a text typed on the console: printable
// ASCII as it is, a control byte that came as itself (rawControls, one for
// each byte) as that byte, every other byte as the UTF-8 of its code page
// 437 glyph (the character that was typed for it); nothing when it holds
// kNoGlyph, a typed character the screen could not hold or bytes that were
// no UTF-8.
std::optional<std::string> typedTextAsUtf8(std::string_view typed, const std::vector<bool>& rawControls = {});

// A word from the command line as it may be shown again: valid UTF-8 as it
// stands (ASCII where the encoding is), a control byte or a byte that is no
// UTF-8 as '?'; never an escape sequence.
std::string printableArgument(std::string_view word, TextEncoding encoding);

// A file system's name (UTF-8) in code page 437, as the screens show names:
// each character its byte (ASCII as it is), '?' for one that code page 437
// has no place for and for each byte that is no UTF-8.
Text cp437OfUtf8(std::string_view name);

// The printable ASCII character that stands for cp where UTF-8 cannot be
// written: lines of the box-drawing block as '-', '|' or '+', arrows and
// triangles as '<', '>', '^' or 'v', anything else outside ASCII as '.'.
char asciiStandIn(char32_t cp);

// The bytes that show each screen byte of one character set (byte 0 is a
// blank) in one encoding.
class GlyphTable {
public:
    GlyphTable(Charset charset, TextEncoding encoding);
    static const GlyphTable& of(TextEncoding encoding, Charset charset = Charset::Cp437);

    void append(std::string& out, std::span<const uint8_t> bytes) const;
    void append(std::string& out, std::string_view bytes) const {
        append(out, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    // 1 to 4 bytes.
    size_t length(uint8_t byte) const { return glyphs_[byte].length; }
    std::string_view text(uint8_t byte) const { return {glyphs_[byte].bytes, glyphs_[byte].length}; }
    // The glyph's bytes copied to out, which has room for 4; their number.
    size_t copy(uint8_t byte, char* out) const {
        std::memcpy(out, glyphs_[byte].bytes, 4);
        return glyphs_[byte].length;
    }
    TextEncoding encoding() const { return encoding_; }

private:
    struct Glyph {
        char bytes[4];
        uint8_t length;
    };
    std::array<Glyph, 256> glyphs_{};
    TextEncoding encoding_;
};

// The tables of every character set for one encoding: what a renderer
// needs for cells that each carry their own set.
class Glyphs {
public:
    static const Glyphs& of(TextEncoding encoding);
    const GlyphTable& table(Charset charset) const { return tables_[static_cast<size_t>(charset)]; }
    const GlyphTable& table(uint8_t set) const { return tables_[set]; }
    size_t length(uint8_t byte, uint8_t set) const { return tables_[set].length(byte); }
    // Bytes, each shown in the set at the same place of sets.
    void append(std::string& out, std::span<const uint8_t> bytes, std::span<const uint8_t> sets) const;
    TextEncoding encoding() const { return encoding_; }

private:
    explicit Glyphs(TextEncoding encoding);
    std::array<GlyphTable, kCharsetCount> tables_;
    TextEncoding encoding_;
};

// The UTF-8 text of the code page 437 glyph of a byte, and such glyphs appended.
inline std::string glyphUtf8(uint8_t byte) { return std::string(GlyphTable::of(TextEncoding::Utf8).text(byte)); }
inline void appendGlyphs(std::string& out, std::string_view bytes) { GlyphTable::of(TextEncoding::Utf8).append(out, bytes); }
