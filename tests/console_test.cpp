// The screen model's rules: print items, the fit and wrap rules, zones and
// tabs, scrolling, control bytes, number texts, the key poll.
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen_rows.h"
#include "scripted_console.h"
#include "console/scripted_host.h"
#include "test_image.h"

namespace {

using Screen = ScriptedConsole;

// Puts the cursor on row at column 1..81; 81 is reached by filling the row.
void placeAt(Console& c, int row, int column) {
    // Column 81 needs the detour below because locate refuses it with error 5: it is a place the
    // cursor can come to rest after a full row, not one it can be sent to.
    if (column <= kColumns) {
        c.locate(row, column);
        return;
    }
    c.locate(row, 1);
    // Eighty bytes from column 1 fit exactly, so the cursor stays on this row at column 81 instead
    // of moving down. The row now holds dashes, so a caller that starts from 81 cannot expect it
    // to be blank.
    c.put(Text(kColumns, '-'));
}

// A host with no key waiting and nothing else to say.
class IdleHost : public ConsoleHost {
public:
    void present(const Frame&) override {}
    void beep() override {}
    HostKey pollKey() override { return {}; }
    // A wait is answered with the end of input at once, so no test can hang on this host.
    HostKey waitKey() override { return {HostKey::EndOfInput, {}}; }
    void discardPending() override {}
    bool interactive() const override { return false; }
    void pause(int) override {}
};

// The host names the start row, here 10; the cursor begins there in column 1, with all 25 rows
// blank and no labels shown.
TEST(Console, StartsBlankAtTheHostsRow) {
    Screen s(10);
    EXPECT_EQ(s.console.cursorRow(), 10);
    EXPECT_EQ(s.console.cursorColumn(), 1);
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(s.console.rowText(r), kBlankRow) << "row " << r;
    EXPECT_FALSE(s.console.labelsShown());
}

// A start on row 25 leaves one scroll owing. The cursor already reads 24 while the scroll count is
// still 0; the first put pays the debt, so "A" lands on row 24 with a count of 1, and "B" behind
// it must not scroll again.
TEST(Console, StartOnRow25MovesUpOneRowBeforeTheFirstOutput) {
    Screen s(kRows);
    EXPECT_EQ(s.console.cursorRow(), kScrollRows);
    EXPECT_EQ(s.console.scrollCount(), 0);
    s.console.put("A");
    EXPECT_EQ(s.console.scrollCount(), 1);
    EXPECT_EQ(s.console.cell(kScrollRows, 1), 'A');
    EXPECT_EQ(s.console.cursorRow(), kScrollRows);
    EXPECT_EQ(s.console.cursorColumn(), 2);
    s.console.put("B");
    EXPECT_EQ(s.console.scrollCount(), 1);

    // A clear counts as first output too: it makes the owed scroll before it sends the cursor
    // home. Without a start on row 25 a clear leaves the count at 0, as
    // ClearBlanksRows1To24AndKeepsRow25 checks.
    Screen cleared(kRows);
    cleared.console.clear();
    EXPECT_EQ(cleared.console.scrollCount(), 1);
    EXPECT_EQ(cleared.console.cursorRow(), 1);
    EXPECT_EQ(cleared.console.cursorColumn(), 1);
}

// A text that does not fit in the rest of the row moves to the next row as a whole, and only one
// longer than a row is split. From column 75, six bytes fill 75 to 80 and leave the cursor at 81;
// seven start at 6/1 and end at column 8. From column 30, 100 bytes put 80 on row 6 and 20 on row
// 7, so the cursor ends at 7/21. An empty text moves nothing, even behind a full row.
TEST(Console, PutKeepsATextOnOneRowWhenItFits) {
    struct Case {
        const char* name;
        int column;       // where the cursor stands before the put (81: row just filled)
        int length;
        int firstRow;     // where the first byte lands; 0 when nothing is written
        int firstColumn;
        int endRow;
        int endColumn;
    } cases[] = {
        {"a full row from column 1", 1, 80, 5, 1, 5, 81},
        {"exactly the rest of the row", 2, 79, 5, 2, 5, 81},
        {"one byte more than the rest", 2, 80, 6, 1, 6, 81},
        {"six bytes from column 75", 75, 6, 5, 75, 5, 81},
        {"seven bytes from column 75", 75, 7, 6, 1, 6, 8},
        {"longer than a row from column 1", 1, 81, 5, 1, 6, 2},
        {"longer than a row from column 30", 30, 100, 6, 1, 7, 21},
        {"one byte behind a full row", 81, 1, 6, 1, 6, 2},
        {"empty text behind a full row", 81, 0, 0, 0, 5, 81},
        {"empty text", 10, 0, 0, 0, 5, 10},
    };
    for (const auto& c : cases) {
        Screen s;
        placeAt(s.console, 5, c.column);
        Text text;
        // The letters repeat every 26 bytes, which does not divide 80, so a byte that lands one
        // row off shows up: the second row begins with 'c', not 'a'.
        for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        s.console.put(text);
        EXPECT_EQ(s.console.cursorRow(), c.endRow) << c.name;
        EXPECT_EQ(s.console.cursorColumn(), c.endColumn) << c.name;
        // When the text has moved down, nothing of it may be left on row 5. The cases from column
        // 81 are left out because placeAt has filled that row with dashes.
        if (c.firstRow > 5 && c.column <= kColumns) {
            EXPECT_EQ(s.console.rowText(5), kBlankRow) << c.name;
        }
        // With nothing written there is no first cell to walk from, so it is enough that the next
        // row is still blank.
        if (c.firstRow == 0) {
            EXPECT_EQ(s.console.rowText(6), kBlankRow) << c.name;
            continue;
        }
        int row = c.firstRow, column = c.firstColumn;
        for (size_t i = 0; i < text.size(); ++i) {
            // The expected place wraps before a byte is compared, not after the one in column 80.
            // In a text of 100 bytes from 6/1, byte 79 is looked for at 6/80 and byte 80 at 7/1.
            if (column > kColumns) ++row, column = 1;
            ASSERT_EQ(s.console.cell(row, column), static_cast<uint8_t>(text[i])) << c.name << " byte " << i;
            ++column;
        }
    }
}

// After 80 bytes the cursor waits at column 81 of the same row. The line end that follows uses up
// that pending wrap, so "y" lands on row 2; if both the wrap and the line end moved down, row 2
// would be empty and "y" on row 3.
TEST(Console, FullRowThenLineEndLeavesNoEmptyRow) {
    Screen s;
    s.console.put(Text(kColumns, 'x'));
    EXPECT_EQ(s.console.cursorRow(), 1);
    EXPECT_EQ(s.console.cursorColumn(), 81);
    s.console.newLine();
    s.console.put("y");
    EXPECT_EQ(s.console.cell(2, 1), 'y');

    // The same must hold when the line end is inside the item, where the console meets it halfway
    // through one put and not in a call of its own.
    Screen inText;
    inText.console.put(Text(kColumns, 'x') + "\ry");
    EXPECT_EQ(inText.console.rowText(1), Text(kColumns, 'x'));
    EXPECT_EQ(inText.console.cell(2, 1), 'y');
    EXPECT_EQ(inText.console.cursorRow(), 2);
    EXPECT_EQ(inText.console.cursorColumn(), 2);
}

// Bytes 13 and 10 each end a line by themselves and return to column 1, so "A\rB\nC" takes three
// rows.
TEST(Console, LineEndsMoveDownToRow24) {
    Screen s;
    s.console.put("A\rB\nC");
    EXPECT_EQ(s.console.rowText(1), padded("A"));
    EXPECT_EQ(s.console.rowText(2), padded("B"));
    EXPECT_EQ(s.console.rowText(3), padded("C"));
    // Row 24 can still be reached by a plain move down; the scroll count stays 0 and row 1 keeps
    // its "A".
    s.console.locate(23, 40);
    s.console.newLine();
    EXPECT_EQ(s.console.cursorRow(), 24);
    EXPECT_EQ(s.console.cursorColumn(), 1);
    EXPECT_EQ(s.console.scrollCount(), 0);
    EXPECT_EQ(s.console.rowText(1), padded("A"));
}

// Rows 1 to 24 shift up by one: "first" is lost, "second" goes from row 2 to 1 and "last" from 24
// to 23. Row 25 is outside the scrolled area and keeps "status", even when the line end comes from
// there; in both cases the cursor ends at 24/1.
TEST(Console, LineEndOnRow24Or25ScrollsRows1To24Only) {
    for (int from : {24, 25}) {
        Screen s;
        s.console.put("first\rsecond");
        s.console.locate(24, 1);
        s.console.put("last");
        s.console.locate(25, 1);
        s.console.put("status");
        // Column 3 rather than 1, so that the check of the column below proves the return to the
        // row's start.
        s.console.locate(from, 3);
        s.console.newLine();
        EXPECT_EQ(s.console.rowText(1), padded("second")) << from;
        EXPECT_EQ(s.console.rowText(23), padded("last")) << from;
        EXPECT_EQ(s.console.rowText(24), kBlankRow) << from;
        EXPECT_EQ(s.console.rowText(25), padded("status")) << from;
        EXPECT_EQ(s.console.cursorRow(), 24) << from;
        EXPECT_EQ(s.console.cursorColumn(), 1) << from;
        EXPECT_EQ(s.console.scrollCount(), 1) << from;
    }
}

// The wrap inside a text scrolls by the same rule as a line end. The first 80 bytes fill row 24;
// byte 81 pushes them up to row 23 and stands alone at 24/1, with the cursor behind it at column
// 2.
TEST(Console, TextWrappingOffRow24Scrolls) {
    Screen s;
    s.console.locate(25, 1);
    s.console.put("status");
    s.console.locate(24, 1);
    s.console.put(Text(81, 'z'));
    EXPECT_EQ(s.console.rowText(23), Text(kColumns, 'z'));
    EXPECT_EQ(s.console.rowText(24), padded("z"));
    EXPECT_EQ(s.console.rowText(25), padded("status"));
    EXPECT_EQ(s.console.cursorRow(), 24);
    EXPECT_EQ(s.console.cursorColumn(), 2);
}

// Zones start at 1, 15, 29, 43 and 57, 14 columns apart; the last runs on to column 80, so from 57
// or beyond the next zone is column 1 of the next row. A tab below 1 counts as 1, and one above 80
// is reduced by whole rows: 85 gives 5, and 160 leaves 0, which counts as 1. A target left of the
// cursor is reached on the next row, while one at the cursor moves nothing.
TEST(Console, NextZoneAndTabMoveToTheirColumns) {
    struct Case {
        const char* name;
        int column;
        std::function<void(Console&)> action;
        int rowStep;
        int endColumn;
    } cases[] = {
        {"zone from 1", 1, [](Console& c) { c.nextZone(); }, 0, 15},
        {"zone from 14", 14, [](Console& c) { c.nextZone(); }, 0, 15},
        {"zone from 15", 15, [](Console& c) { c.nextZone(); }, 0, 29},
        {"zone from 43", 43, [](Console& c) { c.nextZone(); }, 0, 57},
        {"zone from 50", 50, [](Console& c) { c.nextZone(); }, 0, 57},
        {"zone from 56", 56, [](Console& c) { c.nextZone(); }, 0, 57},
        {"zone from 57", 57, [](Console& c) { c.nextZone(); }, 1, 1},
        {"zone from 80", 80, [](Console& c) { c.nextZone(); }, 1, 1},
        {"zone behind a full row", 81, [](Console& c) { c.nextZone(); }, 1, 1},
        {"tab 5 from 1", 1, [](Console& c) { c.tab(5); }, 0, 5},
        {"tab 5 from 5", 5, [](Console& c) { c.tab(5); }, 0, 5},
        {"tab 5 from 6", 6, [](Console& c) { c.tab(5); }, 1, 5},
        {"tab 1 from 1", 1, [](Console& c) { c.tab(1); }, 0, 1},
        {"tab 0", 1, [](Console& c) { c.tab(0); }, 0, 1},
        {"tab negative", 1, [](Console& c) { c.tab(-3); }, 0, 1},
        {"tab negative from 3", 3, [](Console& c) { c.tab(-3); }, 1, 1},
        {"tab 80", 1, [](Console& c) { c.tab(80); }, 0, 80},
        {"tab 85 is 5", 1, [](Console& c) { c.tab(85); }, 0, 5},
        {"tab 81 is 1", 10, [](Console& c) { c.tab(81); }, 1, 1},
        {"tab 160 is 1", 3, [](Console& c) { c.tab(160); }, 1, 1},
        {"tab 80 behind a full row", 81, [](Console& c) { c.tab(80); }, 1, 80},
    };
    for (const auto& c : cases) {
        Screen s;
        // The start is row 5, so each case gives its end row as a step from there, 0 or 1.
        placeAt(s.console, 5, c.column);
        c.action(s.console);
        EXPECT_EQ(s.console.cursorRow(), 5 + c.rowStep) << c.name;
        EXPECT_EQ(s.console.cursorColumn(), c.endColumn) << c.name;
    }
}

// Moving to a column overwrites the cells passed over with blanks instead of skipping them. The
// tab byte has stops of its own, every 8 columns: from 1, 3 or 8 it blanks up to 8, from 9 up to
// 16. From 75 it stops at the row's end, which leaves the cursor at column 81 of the same row.
TEST(Console, ZoneTabAndTabByteWriteBlanks) {
    struct Case {
        const char* name;
        int column;
        std::function<void(Console&)> action;
        int lastBlank;
    } cases[] = {
        {"next zone", 1, [](Console& c) { c.nextZone(); }, 14},
        {"next zone one blank", 56, [](Console& c) { c.nextZone(); }, 56},
        {"tab(5)", 1, [](Console& c) { c.tab(5); }, 4},
        {"tab byte from 1", 1, [](Console& c) { c.put("\t"); }, 8},
        {"tab byte from 3", 3, [](Console& c) { c.put("\t"); }, 8},
        {"tab byte from 8", 8, [](Console& c) { c.put("\t"); }, 8},
        {"tab byte from 9", 9, [](Console& c) { c.put("\t"); }, 16},
        {"tab byte from 75", 75, [](Console& c) { c.put("\t"); }, 80},
    };
    for (const auto& c : cases) {
        Screen s;
        s.console.locate(5, 1);
        // A row of 'x' makes the written blanks visible; on a fresh screen a skipped cell and a
        // blanked one look alike. Filling leaves the cursor at 81, hence the second locate.
        s.console.put(Text(kColumns, 'x'));
        s.console.locate(5, c.column);
        c.action(s.console);
        Text expected(kColumns, 'x');
        // Columns count from 1 and the bytes of the row text from 0, hence the minus one.
        for (int col = c.column; col <= c.lastBlank; ++col) expected[col - 1] = ' ';
        EXPECT_EQ(s.console.rowText(5), expected) << c.name;
        EXPECT_EQ(s.console.cursorRow(), 5) << c.name;
        EXPECT_EQ(s.console.cursorColumn(), c.lastBlank + 1) << c.name;
    }
}

// The clear call and byte 12 in a text must do the same: blank the 24 scrolling rows, send the
// cursor home and count no scroll. Row 25 is left alone, so a status text there outlives a clear.
TEST(Console, ClearBlanksRows1To24AndKeepsRow25) {
    std::function<void(Console&)> clears[] = {[](Console& c) { c.clear(); }, [](Console& c) { c.put("\f"); }};
    for (const auto& clear : clears) {
        Screen s;
        s.console.put("top");
        s.console.locate(24, 5);
        s.console.put("bottom");
        s.console.locate(25, 1);
        s.console.put("status");
        clear(s.console);
        for (int r = 1; r <= kScrollRows; ++r) EXPECT_EQ(s.console.rowText(r), kBlankRow) << "row " << r;
        EXPECT_EQ(s.console.rowText(25), padded("status"));
        EXPECT_EQ(s.console.cursorRow(), 1);
        EXPECT_EQ(s.console.cursorColumn(), 1);
        EXPECT_EQ(s.console.scrollCount(), 0);
    }
}

// Rows 1 to 25 and columns 1 to 80 are accepted; anything outside raises error 5. Column 81 is
// refused too, though the cursor itself can stand there after a full row.
TEST(Console, LocateChecksRowAndColumn) {
    Screen s;
    struct {
        int row, column;
    } good[] = {{1, 1}, {24, 40}, {25, 80}, {25, 1}, {1, 80}};
    for (auto p : good) {
        EXPECT_EQ(runErrorOf([&] { s.console.locate(p.row, p.column); }), 0) << p.row << "," << p.column;
        EXPECT_EQ(s.console.cursorRow(), p.row);
        EXPECT_EQ(s.console.cursorColumn(), p.column);
    }
    struct {
        int row, column;
    } bad[] = {{0, 1}, {26, 1}, {-1, 5}, {1, 0}, {1, 81}, {25, 81}};
    for (auto p : bad) EXPECT_EQ(runErrorOf([&] { s.console.locate(p.row, p.column); }), 5) << p.row << "," << p.column;
}

// Byte 0x14 typed into a line input switches the labels on and the next one switches them off; the
// "\r" ends the input so that lineInput returns. While they are shown, row 25 belongs to them and
// locate raises error 5 for it, but row 24 stays open.
TEST(Console, LocateRefusesRow25WhileLabelsAreShown) {
    Screen s;
    s.host.type("\x14\r");
    s.console.lineInput("");
    ASSERT_TRUE(s.console.labelsShown());
    EXPECT_EQ(runErrorOf([&] { s.console.locate(25, 1); }), 5);
    EXPECT_EQ(runErrorOf([&] { s.console.locate(24, 1); }), 0);
    s.host.type("\x14\r");
    s.console.lineInput("");
    ASSERT_FALSE(s.console.labelsShown());
    EXPECT_EQ(runErrorOf([&] { s.console.locate(25, 1); }), 0);
}

// Byte 7 beeps, 10 and 13 end the line, 11 goes home, and 28 to 31 move right, left, up and down.
// Right from column 80 goes on to the next row and left from column 1 to the end of the row above,
// but not across the edges: 24/80 and 1/1 stay put. Row 25 is closed to the four moves, which
// change only the column there. None of the cases scrolls.
TEST(Console, ControlBytesMoveTheCursor) {
    struct Case {
        int row, column;
        uint8_t byte;
        int endRow, endColumn;
    } cases[] = {
        {5, 10, 7, 5, 10},   {5, 10, 10, 6, 1},   {5, 10, 13, 6, 1},   {7, 30, 11, 1, 1},
        {5, 10, 28, 5, 11},  {5, 80, 28, 6, 1},   {23, 80, 28, 24, 1}, {24, 80, 28, 24, 80},
        {25, 80, 28, 25, 80}, {24, 10, 28, 24, 11}, {25, 10, 28, 25, 11}, {5, 10, 29, 5, 9},
        {5, 1, 29, 4, 80},   {2, 1, 29, 1, 80},   {1, 1, 29, 1, 1},    {25, 1, 29, 25, 1},
        {25, 10, 29, 25, 9}, {5, 10, 30, 4, 10},  {2, 10, 30, 1, 10},  {1, 10, 30, 1, 10},
        {25, 10, 30, 25, 10}, {5, 10, 31, 6, 10}, {23, 10, 31, 24, 10}, {24, 10, 31, 24, 10},
        {25, 10, 31, 25, 10},
    };
    for (const auto& c : cases) {
        Screen s;
        s.console.locate(c.row, c.column);
        s.console.put(Text(1, static_cast<char>(c.byte)));
        std::string where = std::to_string(c.byte) + " at " + std::to_string(c.row) + "," + std::to_string(c.column);
        EXPECT_EQ(s.console.cursorRow(), c.endRow) << where;
        EXPECT_EQ(s.console.cursorColumn(), c.endColumn) << where;
        EXPECT_EQ(s.host.beeps(), c.byte == 7 ? 1 : 0) << where;
        EXPECT_EQ(s.console.scrollCount(), 0) << where;
        // Moving must not touch a cell, unlike the tab byte, which writes blanks on its way.
        for (int r = 1; r <= kRows; ++r) EXPECT_EQ(s.console.rowText(r), kBlankRow) << where << " row " << r;
    }
}

// Bytes with no control meaning take one cell each, among them 8 and 27, which a terminal would
// act on. The "A" behind each proves that it is exactly one column wide.
TEST(Console, OtherBytesAreGlyphs) {
    std::vector<int> glyphs = {1, 2, 3, 4, 5, 6, 8, 32, 65, 127, 128, 196, 255};
    for (int b = 14; b <= 27; ++b) glyphs.push_back(b);
    for (int b : glyphs) {
        Screen s;
        s.console.put(Text(1, static_cast<char>(b)) + "A");
        EXPECT_EQ(s.console.cell(1, 1), b) << b;
        EXPECT_EQ(s.console.cell(1, 2), 'A') << b;
        EXPECT_EQ(s.console.cursorColumn(), 3) << b;
    }
}

TEST(Console, ByteZeroShowsAnEmptyCell) {
    Screen s;
    // The length is given because a plain literal would end at its zero byte and yield an empty
    // text.
    s.console.put(Text("\0A", 2));
    // Either value is accepted for the cell; what counts is that the zero byte takes up a column,
    // so "A" stands in the second.
    EXPECT_TRUE(s.console.cell(1, 1) == 0 || s.console.cell(1, 1) == ' ') << int(s.console.cell(1, 1));
    EXPECT_EQ(s.console.cell(1, 2), 'A');
    EXPECT_EQ(s.console.cursorColumn(), 3);
}

// No key waiting gives an empty text, not an error. A key without a character comes as two bytes,
// a zero and its scan code, so a caller must tell the two apart by length. Keys come out in the
// order they went in.
TEST(Console, PollKey) {
    IdleHost idle;
    Console quiet(idle);
    EXPECT_EQ(quiet.pollKey(), "");

    Screen s;
    s.host.press(scanKey(scan::kDown));
    s.host.type("q");
    EXPECT_EQ(s.console.pollKey(), Text("\0\x50", 2));
    EXPECT_EQ(s.console.pollKey(), "q");
}

}  // namespace

namespace {

// A host that shows the screen only, as a terminal does.
struct ScreenOnlyHost : ScriptedHost {
    bool wantsStream() const override { return false; }
};

TEST(Console, WithoutAStreamTheScreenIsTheSame) {
    ScreenOnlyHost screenOnly;
    ScriptedHost both;
    Console a(screenOnly), b(both);
    // Both consoles get the same calls, so any difference between the screens can come only from
    // the stream being kept or not.
    for (Console* c : {&a, &b}) {
        c->locate(3, 30);
        c->put("A");
        c->nextZone();
        c->put("B");
        c->tab(70);
        c->put("C");
        c->newLine();
        c->put(std::string(85, 'x'));
        c->tab(3);
        c->put("D");
    }
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(a.rowText(r), b.rowText(r)) << r;
    // A console whose host wants no stream gathers none. For the other one, "A" stands at column
    // 30 on the screen but first in its stream line: the zone takes 13 blanks there, columns 2 to
    // 14, and 12 on the screen. "B" is then at 15, and the tab to 70 adds 54. The 85 bytes break
    // after 80, and the tab to 3 from column 6 starts a new line with two blanks.
    EXPECT_EQ(a.takeStream(), "");
    // The stream counts its zones and tabs from its own line ends.
    EXPECT_EQ(b.takeStream(), "A" + std::string(13, ' ') + "B" + std::string(54, ' ') + "C\n" + std::string(80, 'x') +
                                  "\nxxxxx\n  D");
}

TEST(Console, CellsKeepTheCharacterSetTheyWereWrittenIn) {
    ScriptedHost host;
    Console console(host);
    console.put("A");
    console.put("BC", Charset::PetsciiLower);
    console.nextZone();
    console.put("D");
    const auto pl = static_cast<uint8_t>(Charset::PetsciiLower);
    // setRow takes a row counted from 1 but gives cells counted from 0: "D" in column 15 is cell
    // 14. A put without a set leaves 0.
    EXPECT_EQ(console.frame().setRow(1)[0], 0);
    EXPECT_EQ(console.frame().setRow(1)[1], pl);
    EXPECT_EQ(console.frame().setRow(1)[2], pl);
    EXPECT_EQ(console.frame().setRow(1)[14], 0);
    // The stream carries them too: "A", "BC", the zone's blanks, "D".
    EXPECT_EQ(console.frame().stream.sets(), std::string("\0", 1) + std::string(2, static_cast<char>(pl)) +
                                              std::string(12, '\0'));
    // A scroll takes them along; a clear forgets them.
    for (int i = 0; i < kScrollRows; ++i) console.newLine();
    // From row 1, 23 line ends reach row 24 and the last one scrolls once, so row 1 now shows the
    // sets of the former row 2.
    EXPECT_EQ(console.frame().setRow(1)[1], 0);
    console.locate(24, 1);
    console.put("x", Charset::Petscii);
    console.newLine();
    EXPECT_EQ(console.frame().setRow(23)[0], static_cast<uint8_t>(Charset::Petscii));
    console.clear();
    for (int r = 1; r <= kScrollRows; ++r)
        for (uint8_t set : console.frame().setRow(r)) EXPECT_EQ(set, 0) << r;
    // A tab inside the item keeps the item's set; what follows the item is
    // code page 437 again, as are the console's own texts.
    console.put("a\tb", Charset::Petscii);
    console.put("c");
    console.teletype("R");
    const auto p = static_cast<uint8_t>(Charset::Petscii);
    // Cell 0 is "a", 1 and 7 are the first and last blank of the tab, and 8 is "b".
    for (size_t column : {0, 1, 7, 8}) EXPECT_EQ(console.frame().setRow(1)[column], p) << column;
    EXPECT_EQ(console.frame().setRow(1)[9], 0);
    EXPECT_EQ(console.frame().setRow(1)[10], 0);
}

}  // namespace
