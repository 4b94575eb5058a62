// Screen frames to bytes: the cheapest moves between changed cells.
#include "console/screen_renderer.h"

#include <gtest/gtest.h>

#include "console/ansi.h"
#include "scripted_console.h"

namespace {

// The console of a line program: it starts where the shell left the cursor.
struct Fixture : ScriptedConsole {
    Fixture() : ScriptedConsole(kScrollRows) {}
};

TEST(ScreenRenderer, FirstFramePaintsAllThenOnlyChanges) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    f.console.put("Hello");
    std::string first = r.frame(f.console.frame(), kRows);
    EXPECT_EQ(first, "\x1b[H\x1b[2JHello");
    f.console.locate(10, 20);
    f.console.put("x");
    EXPECT_EQ(r.frame(f.console.frame(), kRows), "\x1b[10;20Hx");
    f.console.locate(1, 2);
    f.console.put("A");  // "HAllo": one cell
    EXPECT_EQ(r.frame(f.console.frame(), kRows), "\x1b[1;2HA");
    f.console.clear();
    EXPECT_EQ(r.frame(f.console.frame(), kRows), "\r\x1b[K\x1b[10;20H \x1b[H");
}

TEST(ScreenRenderer, TakesTheCheapestWayToTheNextChange) {
    ScreenRenderer::Row row;
    row.fill(' ');
    for (size_t i = 0; i < 40; ++i) row[i] = static_cast<uint8_t>('a' + i % 26);
    row[40] = 196;  // three bytes in UTF-8
    using C = ScreenRenderer::Cursor;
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
    for (int row = 1; row <= 4; ++row) {
        f.console.locate(row, 1);
        for (int col = 0; col < 64; ++col) {
            // Written as glyph cells directly: the console's control bytes
            // would move the cursor instead.
            const_cast<uint8_t&>(f.console.rowCells(row)[static_cast<size_t>(col)]) =
                static_cast<uint8_t>((row - 1) * 64 + col);
        }
    }
    EXPECT_TRUE(ansi::foreignControls(r.frame(f.console.frame(), kRows)).empty());
}

TEST(ScreenRenderer, LeavesTheCursorBelowTheLastScreen) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    f.console.locate(5, 1);
    f.console.put("last");
    f.console.locate(2, 1);
    EXPECT_EQ(r.leave(f.console.frame(), kRows), "\x1b[6H");
    f.console.locate(25, 1);
    f.console.put("bottom");
    EXPECT_EQ(r.leave(f.console.frame(), kRows), "\x1b[25H\r\n");
}

TEST(ScreenRenderer, ACellThatChangesOnlyItsSetIsDrawnAgain) {
    Fixture f;
    ScreenRenderer r;
    f.console.clear();
    f.console.put("A");
    r.frame(f.console.frame(), kRows);
    f.console.locate(1, 1);
    f.console.put("A", Charset::PetsciiLower);
    EXPECT_EQ(r.frame(f.console.frame(), kRows), "\ra");
    // Graphics from outside the basic plane: four bytes each.
    f.console.locate(1, 1);
    f.console.put("\xc2\xc2", Charset::Petscii);
    EXPECT_EQ(r.frame(f.console.frame(), kRows), "\r\U0001FB72\U0001FB72");
}

}  // namespace
