// Bytes to code points in code page 437 and the two PETSCII sets.
#include "host/charsets.h"

#include <gtest/gtest.h>

#include "host/glyphs.h"

namespace {

TEST(Charsets, ThePetsciiCodesThatAreFixed) {
    struct {
        Charset set;
        int first, last;
        char32_t shown;  // the first code's; each later code one more
        bool counts;     // whether the code point counts up with the byte
    } cases[] = {
        // Both sets: blank, digits and punctuation; @ [ £ ] ↑ ←; the
        // shifted blank and its copy; control codes as dots.
        {Charset::Petscii, 32, 63, U' ', true},        {Charset::PetsciiLower, 32, 63, U' ', true},
        {Charset::Petscii, 64, 64, U'@', false},       {Charset::PetsciiLower, 64, 64, U'@', false},
        {Charset::Petscii, 91, 91, U'[', false},       {Charset::PetsciiLower, 91, 91, U'[', false},
        {Charset::Petscii, 92, 92, U'£', false},       {Charset::PetsciiLower, 92, 92, U'£', false},
        {Charset::Petscii, 93, 93, U']', false},       {Charset::PetsciiLower, 93, 93, U']', false},
        {Charset::Petscii, 94, 94, U'↑', false},       {Charset::PetsciiLower, 94, 94, U'↑', false},
        {Charset::Petscii, 95, 95, U'←', false},       {Charset::PetsciiLower, 95, 95, U'←', false},
        {Charset::Petscii, 160, 160, U' ', false},     {Charset::PetsciiLower, 160, 160, U' ', false},
        {Charset::Petscii, 224, 224, U' ', false},     {Charset::PetsciiLower, 224, 224, U' ', false},
        {Charset::Petscii, 1, 31, U'.', false},        {Charset::PetsciiLower, 1, 31, U'.', false},
        {Charset::Petscii, 128, 159, U'.', false},     {Charset::PetsciiLower, 128, 159, U'.', false},
        // The start-up set: capitals, and the graphics of the shifted letters.
        {Charset::Petscii, 65, 90, U'A', true},
        {Charset::Petscii, 97, 97, U'♠', false},       {Charset::Petscii, 193, 193, U'♠', false},
        {Charset::Petscii, 115, 115, U'♥', false},     {Charset::Petscii, 211, 211, U'♥', false},
        {Charset::Petscii, 122, 122, U'♦', false},     {Charset::Petscii, 218, 218, U'♦', false},
        {Charset::Petscii, 120, 120, U'♣', false},     {Charset::Petscii, 216, 216, U'♣', false},
        {Charset::Petscii, 126, 126, U'π', false},     {Charset::Petscii, 222, 222, U'π', false},
        // The second set: small letters, and capitals twice.
        {Charset::PetsciiLower, 65, 90, U'a', true},
        {Charset::PetsciiLower, 97, 122, U'A', true},  {Charset::PetsciiLower, 193, 218, U'A', true},
    };
    for (const auto& c : cases) {
        for (int b = c.first; b <= c.last; ++b) {
            const char32_t expected = c.counts ? c.shown + static_cast<char32_t>(b - c.first) : c.shown;
            EXPECT_EQ(static_cast<uint32_t>(codePointOf(c.set, static_cast<uint8_t>(b))), static_cast<uint32_t>(expected))
                << charsetName(c.set) << " " << b;
        }
    }
}

TEST(Charsets, EveryCodeShowsAsOnePrintableCodePoint) {
    for (Charset set : {Charset::Cp437, Charset::Petscii, Charset::PetsciiLower}) {
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = codePointOf(set, static_cast<uint8_t>(b));
            const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
            const bool privateUse = (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000;
            EXPECT_FALSE(control || privateUse || cp > 0x10FFFF) << charsetName(set) << " " << b << " " << std::hex << static_cast<uint32_t>(cp);
        }
        // The copies of the graphics stand where the C64 prints them.
        if (set != Charset::Cp437) {
            for (int b = 0; b < 32; ++b)
                EXPECT_TRUE(codePointOf(set, static_cast<uint8_t>(0x60 + b)) == codePointOf(set, static_cast<uint8_t>(0xC0 + b)));
            for (int b = 1; b < 31; ++b)
                EXPECT_TRUE(codePointOf(set, static_cast<uint8_t>(0xE0 + b)) == codePointOf(set, static_cast<uint8_t>(0xA0 + b)));
            EXPECT_TRUE(codePointOf(set, 0xFF) == codePointOf(set, 0xDE));
        }
    }
}

TEST(Charsets, NamesOnTheCommandLine) {
    for (Charset set : {Charset::Cp437, Charset::Petscii, Charset::PetsciiLower}) EXPECT_EQ(charsetNamed(charsetName(set)), set);
    EXPECT_EQ(charsetNamed("PETSCII"), std::nullopt);
    EXPECT_EQ(charsetNamed(""), std::nullopt);
}

TEST(Charsets, GlyphsOutsideTheBasicPlaneAndTheirStandIns) {
    // A graphic of the Symbols for Legacy Computing block: four bytes of
    // UTF-8, one ASCII stand-in.
    EXPECT_EQ(static_cast<uint32_t>(codePointOf(Charset::Petscii, 0xC2)), 0x1FB72u);
    EXPECT_EQ(GlyphTable::of(TextEncoding::Utf8, Charset::Petscii).text(0xC2), "\xf0\x9f\xad\xb2");
    EXPECT_EQ(GlyphTable::of(TextEncoding::Ascii, Charset::Petscii).text(0xC2), ".");
    EXPECT_EQ(GlyphTable::of(TextEncoding::Ascii, Charset::Petscii).text(0xC0), "-");  // ─
    EXPECT_EQ(GlyphTable::of(TextEncoding::Ascii, Charset::Petscii).text(0xDD), "|");  // │
    EXPECT_EQ(GlyphTable::of(TextEncoding::Ascii, Charset::Petscii).text(0xDB), "+");  // ┼
    EXPECT_EQ(GlyphTable::of(TextEncoding::Ascii, Charset::PetsciiLower).text(0xC1), "A");
}

}  // namespace
