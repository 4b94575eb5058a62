/*
 * Checks the glyph conversions, the set of escape sequences allowed in output, and the two
 * renderers that turn a console's cells into terminal bytes. The renderer tests write to a Console
 * on a scripted host and compare the exact bytes that frame() returns. A renderer remembers what
 * its earlier frames left on the terminal, so the order of the calls matters: each expected text
 * holds only the changes since the frame before, starting from where that frame left the cursor.
 */
#include "terminal.h"

#include <gtest/gtest.h>

#include "cp437.h"
#include "scripted_host.h"

namespace {

TEST(Glyphs, CodePage437WithGraphicControls) {
    struct {
        uint8_t byte;
        char32_t cp;
    } cases[] = {{0, U' '}, {1, U'\u263A'}, {16, U'\u25BA'}, {27, U'\u2190'}, {65, U'A'},
                 {127, U'\u2302'}, {128, U'\u00C7'}, {196, U'\u2500'}, {205, U'\u2550'}, {255, U'\u00A0'}};
    for (auto c : cases) EXPECT_EQ(glyphCodePoint(c.byte), c.cp) << int(c.byte);
    // Byte 0 is left out because it shows as a blank just as 32 does, and the way back from a
    // blank gives 32.
    for (int b = 1; b < 256; ++b) EXPECT_EQ(byteForCodePoint(glyphCodePoint(static_cast<uint8_t>(b))), b == 32 ? 32 : b);
    EXPECT_EQ(glyphUtf8(196), "\xe2\x94\x80");
}

TEST(Glyphs, StreamTextHasNoControlsButLineEnds) {
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (b != '\n') every += static_cast<char>(b);
    std::string text = streamText(every + "\n");
    EXPECT_TRUE(ansi::foreignControls(text).empty());
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(EscapeSet, RecognisesOwnAndForeignSequences) {
    EXPECT_TRUE(ansi::foreignControls("ab\x1b[3A\x1b[A\x1b[12;4H\x1b[H\x1b[K\x1b[2J\x1b[7C\r\n\a").empty());
    // "\x1b[3J" differs from the accepted 2J only in its number. The literal "\x1b" "c" is split
    // because c is a hex digit and would otherwise join the escape.
    for (std::string bad : {"\x1b[31m", "\x1b]0;title\a", "\x1bP1$q\x1b\\", "\x1b[?25l", "\x1b[3J", "\x1b" "c", "\x0e"}) {
        // Drops the leading ESC so that the failure message doesn't send a live sequence to the
        // terminal.
        EXPECT_FALSE(ansi::foreignControls(bad).empty()) << bad.substr(1);
    }
}

struct Fixture {
    // The host comes first because the console is built on it.
    ScriptedHost host{kScrollRows};
    Console console{host, ""};
};

TEST(LineRenderer, WritesLinesDownwardAndOnlyWhatChanged) {
    Fixture f;
    LineRenderer r(kScrollRows);
    f.console.put("AB");
    f.console.newLine();
    f.console.put("C");
    EXPECT_EQ(r.frame(f.console), "AB\r\nC");
    EXPECT_EQ(r.frame(f.console), "");
    f.console.put("D");
    EXPECT_EQ(r.frame(f.console), "D");
    EXPECT_EQ(r.leave(f.console), "\r\n");
}

// A scripted host that renders every frame the console presents.
struct RenderingHost : ScriptedHost {
    RenderingHost() : ScriptedHost(kScrollRows) {}
    void present(Console& console) override {
        ScriptedHost::present(console);
        // One renderer serves the whole run, so each entry holds only what changed since the
        // previous one.
        frames.push_back(renderer.frame(console));
    }
    LineRenderer renderer{kScrollRows};
    std::vector<std::string> frames;
};

TEST(LineRenderer, LineEditingRewritesInPlace) {
    RenderingHost host;
    Console console(host, "");
    host.type("abc");
    host.press(scanKey(scan::Home));
    host.press(scanKey(scan::Del));
    host.type("\r");
    EXPECT_EQ(console.lineInput("N: "), "bc");
    // Renders the state after Enter, which gives the last entry, "\r\n".
    host.present(console);
    // Home returns to column 1 and steps right over the three cells of "N: ". Del then writes "bc"
    // and a blank over the old c, and goes back to column 4.
    std::vector<std::string> expected = {"N: ", "a", "b", "c", "\r\x1b[3C", "bc \r\x1b[3C", "\r\n"};
    EXPECT_EQ(host.frames, expected);
}

TEST(LineRenderer, RedrawsAnEarlierLineWithRelativeMoves) {
    Fixture f;
    LineRenderer r(kScrollRows);
    f.console.put("one");
    f.console.newLine();
    f.console.put("two");
    r.frame(f.console);
    // The cursor stands in column 4 behind "two" and keeps that column, so X lands right behind
    // "one".
    f.console.put(std::string(1, '\x1e'));  // cursor up
    f.console.put("X");
    EXPECT_EQ(r.frame(f.console), "\x1b[AX");
}

TEST(ScreenRenderer, FirstFramePaintsAllThenOnlyChanges) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    f.console.put("Hello");
    std::string first = r.frame(f.console, kRows);
    EXPECT_EQ(first, "\x1b[H\x1b[2JHello");
    f.console.locate(10, 20);
    f.console.put("x");
    EXPECT_EQ(r.frame(f.console, kRows), "\x1b[10;20Hx");
    f.console.locate(1, 2);
    f.console.put("A");  // "HAllo": one cell
    EXPECT_EQ(r.frame(f.console, kRows), "\x1b[1;2HA");
    f.console.clear();
    // Row 1 is emptied with one CSI K, while the lone x on row 10 is overwritten by a blank; the
    // cursor then goes home.
    EXPECT_EQ(r.frame(f.console, kRows), "\r\x1b[K\x1b[10;20H \x1b[H");
}

TEST(ScreenRenderer, TakesTheCheapestWayToTheNextChange) {
    // The target row's contents, which moveTo may write again to step right: column 1 holds a,
    // column 3 holds c, and column 41 the line glyph.
    ScreenRenderer::Row row;
    row.fill(' ');
    for (size_t i = 0; i < 40; ++i) row[i] = static_cast<uint8_t>('a' + i % 26);
    row[40] = 196;  // three bytes in UTF-8
    using C = ScreenRenderer::Cursor;
    // The shortest byte count wins. From column 3 to 6, "cde" takes 3 bytes and CSI 3C takes 4;
    // from 39 to 42, the cells would take 1 + 1 + 3 bytes, so CSI 3C wins. At a tie of 3 bytes the
    // glyph is written.
    struct {
        C at;
        int row, column;
        std::string way;
    } cases[] = {
        {{0, 0}, 5, 10, "\x1b[5;10H"},        // nowhere known: placed
        {{5, 3}, 5, 6, "cde"},                // three cells are cheaper written again
        {{5, 3}, 5, 30, "\x1b[27C"},          // a long way right
        {{5, 41}, 5, 42, "\xe2\x94\x80"},     // a line-drawing glyph: as dear as CSI C
        {{5, 39}, 5, 42, "\x1b[3C"},
        {{5, 30}, 5, 29, "\x1b[D"},           // one left
        {{5, 30}, 5, 1, "\r"},
        {{5, 30}, 5, 2, "\ra"},
        {{4, 81}, 5, 1, "\r\n"},              // behind a full row
        {{4, 10}, 5, 3, "\r\nab"},
        {{9, 10}, 5, 10, "\x1b[4A"},          // straight up
        {{25, 81}, 25, 80, "\r\x1b[79C"},
        {{24, 5}, 25, 1, "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenRenderer::moveTo(c.at, c.row, c.column, row, 25), c.way) << c.at.row << "," << c.at.column;
}

TEST(ScreenRenderer, AnyImageByteIsShownAsAGlyph) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    // Four rows of 64 cells hold each byte value once; row 2 starts at 64.
    for (int row = 1; row <= 4; ++row) {
        f.console.locate(row, 1);
        for (int col = 0; col < 64; ++col) {
            // Written as glyph cells directly: the console's control bytes
            // would move the cursor instead.
            const_cast<uint8_t&>(f.console.rowCells(row)[static_cast<size_t>(col)]) =
                static_cast<uint8_t>((row - 1) * 64 + col);
        }
    }
    EXPECT_TRUE(ansi::foreignControls(r.frame(f.console, kRows)).empty());
}

TEST(ScreenRenderer, LeavesTheCursorBelowTheLastScreen) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    f.console.locate(5, 1);
    f.console.put("last");
    f.console.locate(2, 1);
    // Row 6 is the one below the lowest text, wherever the cursor was.
    EXPECT_EQ(r.leave(f.console, kRows), "\x1b[6H");
    f.console.locate(25, 1);
    f.console.put("bottom");
    // Nothing lies below row 25, so a line end there scrolls the screen to make room.
    EXPECT_EQ(r.leave(f.console, kRows), "\x1b[25H\r\n");
}

}  // namespace
