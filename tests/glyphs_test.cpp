// Glyphs in UTF-8 and as ASCII stand-ins, and names in code page 437.
#include "host/glyphs.h"

#include <gtest/gtest.h>

namespace {

TEST(Glyphs, CodePage437WithGraphicControls) {
    struct {
        uint8_t byte;
        char32_t cp;
    } cases[] = {{0, U' '}, {1, U'\u263A'}, {16, U'\u25BA'}, {27, U'\u2190'}, {65, U'A'},
                 {127, U'\u2302'}, {128, U'\u00C7'}, {196, U'\u2500'}, {205, U'\u2550'}, {255, U'\u00A0'}};
    for (auto c : cases) EXPECT_EQ(glyphCodePoint(c.byte), c.cp) << int(c.byte);
    for (int b = 1; b < 256; ++b) EXPECT_EQ(byteForCodePoint(glyphCodePoint(static_cast<uint8_t>(b))), b == 32 ? 32 : b);
    EXPECT_EQ(glyphUtf8(196), "\xe2\x94\x80");
}

TEST(Glyphs, AsciiStandInsWhereUtf8CannotBeWritten) {
    struct {
        char32_t cp;
        char shown;
    } cases[] = {
        {U'A', 'A'},       {U' ', ' '},       {U'~', '~'},       {U'\u2500', '-'}, {U'\u2501', '-'},
        {U'\u2550', '-'},  {U'\u2504', '-'},  {U'\u254D', '-'},  {U'\u2502', '|'},  {U'\u2551', '|'},
        {U'\u250A', '|'},  {U'\u254F', '|'},  {U'\u253C', '+'},  {U'\u2554', '+'},  {U'\u2574', '+'},
        {U'\u25BA', '>'},  {U'\u25B6', '>'},  {U'\u2192', '>'},  {U'\u25C4', '<'},  {U'\u25C0', '<'},
        {U'\u2190', '<'},  {U'\u2191', '^'},  {U'\u2193', 'v'},  {U'\u00C7', '.'},  {U'\u2591', '.'},
        {U'\u00A0', '.'},  {U'\u2302', '.'},  {U'\u263A', '.'},
    };
    for (auto c : cases) EXPECT_EQ(asciiStandIn(c.cp), c.shown) << std::hex << static_cast<uint32_t>(c.cp);

    // Every byte of the screen: one printable ASCII byte, where UTF-8 would
    // have given one to three.
    const GlyphTable& ascii = GlyphTable::of(TextEncoding::Ascii);
    for (int b = 0; b < 256; ++b) {
        const std::string_view text = ascii.text(static_cast<uint8_t>(b));
        ASSERT_EQ(text.size(), 1u) << b;
        EXPECT_TRUE(text[0] >= 32 && text[0] < 127) << b;
    }
    EXPECT_EQ(ascii.text(196), "-");
    EXPECT_EQ(ascii.text(16), ">");
    EXPECT_EQ(GlyphTable::of(TextEncoding::Utf8).length(196), 3u);
}

// A typed text as the file system's bytes: a control byte typed as itself
// is that byte, one that came as a character is the character.
TEST(Glyphs, TypedTextAsUtf8) {
    EXPECT_EQ(typedTextAsUtf8("\x01x"), "\xe2\x98\xbax");
    EXPECT_EQ(typedTextAsUtf8("\x01x", {false, false}), "\xe2\x98\xbax");
    EXPECT_EQ(typedTextAsUtf8("\x01x\x01", {true, true, false}), "\x01x\xe2\x98\xba");
    EXPECT_EQ(typedTextAsUtf8("\x84", {true}), "\xc3\xa4");  // only control bytes are raw
    EXPECT_EQ(typedTextAsUtf8(std::string("a\0", 2), {false, true}), std::nullopt);
}

// Names of the file system in the screen's character set.
TEST(Glyphs, FileSystemNamesInCodePage437) {
    struct {
        std::string utf8, cp437;
    } cases[] = {
        {"spiele-\xc3\xa4\xc3\xb6\xc3\xbc", "spiele-\x84\x94\x81"},
        {"\xe2\x94\x80\xe2\x99\xa5", "\xc4\x03"},  // a glyph of a control place is that byte
        {"\x1b[31m", "\x1b[31m"},                       // ASCII as it is, controls included
        {"\xe2\x82\xac", "?"},                           // no place in code page 437
        {"a\xff" "b\xc3", "a?b?"},                        // no UTF-8
        {"\xc0\xaf", "??"},                               // an overlong form is no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(cp437OfUtf8(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
