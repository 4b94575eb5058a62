/*
 * Checks the byte-to-glyph table of code page 437 both ways.
 */
#include "cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Glyphs, CodePage437WithGraphicControls) {
    struct {
        uint8_t byte;
        char32_t cp;
    } cases[] = {{0, U' '}, {1, U'\u263A'}, {16, U'\u25BA'}, {27, U'\u2190'}, {65, U'A'},
                 {127, U'\u2302'}, {128, U'\u00C7'}, {196, U'\u2500'}, {205, U'\u2550'}, {255, U'\u00A0'}};
    for (auto c : cases) EXPECT_EQ(glyphCodePoint(c.byte), c.cp) << int(c.byte);
    // The loop starts at 1 because byte 0 also shows as a blank, and a blank maps back to 32.
    for (int b = 1; b < 256; ++b) EXPECT_EQ(byteForCodePoint(glyphCodePoint(static_cast<uint8_t>(b))), b == 32 ? 32 : b);
    EXPECT_EQ(glyphUtf8(196), "\xe2\x94\x80");
}

}  // namespace
