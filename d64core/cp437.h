// The code page 437 glyphs of the screen's bytes, as Unicode and UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Utf8Glyph {
    char bytes[3];
    uint8_t length;
};

char32_t glyphCodePoint(uint8_t byte);
// The UTF-8 text of the glyph that shows byte on the screen (byte 0 is a blank).
const std::string& glyphUtf8(uint8_t byte);
// The glyphs of all 256 bytes as UTF-8, for loops over many cells.
const std::array<Utf8Glyph, 256>& utf8Glyphs();
// The screen byte whose glyph is cp, or -1 when none is.
int byteForCodePoint(char32_t cp);
void appendGlyphs(std::string& out, std::string_view bytes);
