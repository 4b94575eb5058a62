// The code page 437 glyphs of the screen's bytes, as Unicode and UTF-8: the
// one place where cells become the bytes a terminal is sent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

char32_t glyphCodePoint(uint8_t byte);
// The UTF-8 text of the glyph that shows byte on the screen (byte 0 is a blank).
const std::string& glyphUtf8(uint8_t byte);
// The length of that text: 1, 2 or 3 bytes.
size_t glyphLength(uint8_t byte);
// The screen byte whose glyph is cp, or -1 when none is.
int byteForCodePoint(char32_t cp);
// Appends the glyphs of the bytes as UTF-8.
void appendGlyphs(std::string& out, std::span<const uint8_t> bytes);
inline void appendGlyphs(std::string& out, std::string_view bytes) {
    appendGlyphs(out, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
