// Stream mode on a terminal of any width: the prompt and the answer as one
// wrapped line, checked against a terminal model.
#include "console/line_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scripted_console.h"
#include "terminal_model.h"

namespace {

// The console of a line program: it starts where the shell left the cursor.
struct Fixture : ScriptedConsole {
    Fixture() : ScriptedConsole(kScrollRows) {}
};

TEST(LineRenderer, WritesLinesDownwardAndOnlyWhatChanged) {
    Fixture f;
    LineRenderer r(kScrollRows);
    f.console.put("AB");
    f.console.newLine();
    f.console.put("C");
    EXPECT_EQ(r.frame(f.console.frame()), "AB\r\nC");
    EXPECT_EQ(r.frame(f.console.frame()), "");
    f.console.put("D");
    EXPECT_EQ(r.frame(f.console.frame()), "D");
    EXPECT_EQ(r.leave(f.console.frame()), "\r\n");
}

// A scripted host that renders every frame the console presents.
struct RenderingHost : ScriptedHost {
    RenderingHost() : ScriptedHost(kScrollRows) {}
    void present(const Frame& frame) override {
        ScriptedHost::present(frame);
        frames.push_back(renderer.frame(frame));
    }
    LineRenderer renderer{kScrollRows};
    std::vector<std::string> frames;
};

TEST(LineRenderer, LineEditingRewritesInPlace) {
    RenderingHost host;
    Console console(host);
    host.type("abc");
    host.press(scanKey(scan::kHome));
    host.press(scanKey(scan::kDel));
    host.type("\r");
    EXPECT_EQ(console.lineInput("N: "), "bc");
    console.show();
    std::vector<std::string> expected = {"N: ", "a", "b", "c", "\r\x1b[3C", "bc \r\x1b[3C", "\r\n"};
    EXPECT_EQ(host.frames, expected);
}

TEST(LineRenderer, RedrawsAnEarlierLineWithRelativeMoves) {
    Fixture f;
    LineRenderer r(kScrollRows);
    f.console.put("one");
    f.console.newLine();
    f.console.put("two");
    r.frame(f.console.frame());
    f.console.put(std::string(1, '\x1e'));  // cursor up
    f.console.put("X");
    EXPECT_EQ(r.frame(f.console.frame()), "\x1b[AX");
}

TEST(LineRenderer, AfterAResumeThePromptAndTheAnswerComeBackOnTheCurrentLine) {
    RenderingHost host;
    Console console(host);
    console.putLine("Title");
    host.type("Abc");
    host.press(scanKey(scan::kLeft));
    host.press(scanKey(scan::kLeft));
    host.stopWhenDone(true);
    EXPECT_THROW(console.lineInput("N: "), ScriptDone);
    // The terminal's lines are unknown now: the answer is written again
    // from the start of the line the cursor is on, with the cursor on "b".
    EXPECT_EQ(host.renderer.resume(console.frame()), "\r\x1b[KN: Abc\r\x1b[4C");
    // What the terminal shows is known again: nothing more to draw.
    EXPECT_EQ(host.renderer.frame(console.frame()), "");
}

TEST(LineRenderer, TheLabelLineIsLeftOut) {
    RenderingHost host;
    Console console(host);
    host.type("a\x14" "b\x14" "c\r");
    EXPECT_EQ(console.lineInput("N: "), "abc");
    for (const std::string& frame : host.frames) EXPECT_EQ(frame.find("1       2"), std::string::npos) << frame;
    const std::vector<std::string> expected = {"N: ", "a", "", "b", "", "c", "\r\n"};
    console.show();
    EXPECT_EQ(host.frames, expected);
}

// A line program's console whose every frame goes through the line
// renderer into a model terminal of some width, where each frame of an
// answer is checked: the prompt and the answer stand there as one text
// from the row the prompt begins on, the cursor on the model's place in it.
struct AnswerHost : ScriptedHost {
    explicit AnswerHost(int width) : ScriptedHost(kScrollRows), renderer(kScrollRows, glyphs, width), terminal(width) {}
    void present(const Frame& frame) override {
        ScriptedHost::present(frame);
        if (frames == resizeAt) {
            // The rows before are the terminal's own business now.
            terminal = TerminalModel(resizeTo);
            ASSERT_TRUE(terminal.apply(renderer.resize(frame, resizeTo)));
        } else {
            ASSERT_TRUE(terminal.apply(renderer.frame(frame)));
        }
        if (!frame.answer) return;
        const int first = frame.answer->row;
        text.clear();
        for (int r = first; r <= first + std::max(frame.answer->cellsToEnd() - 1, 0) / kColumns; ++r)
            for (size_t c = 0; c < kColumns; ++c) text += glyphs.table(frame.setRow(r)[c]).text(frame.row(r)[c]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const int top = promptRow();
        ASSERT_NE(top, 0) << "frame " << frames;
        EXPECT_EQ(shownFrom(top, text.size()), text) << "frame " << frames;
        const int width = terminal.columns();
        const int offset = (frame.cursorRow - first) * kColumns + std::min(frame.cursorColumn, kColumns) - 1;
        EXPECT_EQ(terminal.cursorRow(), top + offset / width) << "frame " << frames;
        EXPECT_EQ(terminal.cursorColumn(), offset % width + 1) << "frame " << frames;
        ++frames;
    }
    // The last row that begins with the prompt "N: ".
    int promptRow() const {
        int top = 0;
        for (int r = 1; r <= kRows; ++r)
            if (terminal.cell(r, 1) == "N" && terminal.cell(r, 2) == ":") top = r;
        return top;
    }
    // The text the terminal shows from a row on, as many cells as asked.
    std::string shownFrom(int top, size_t cells) const {
        std::string shown;
        for (size_t i = 0; i < cells && top + static_cast<int>(i) / terminal.columns() <= kRows; ++i)
            shown += terminal.cell(top + static_cast<int>(i) / terminal.columns(), static_cast<int>(i) % terminal.columns() + 1);
        return shown;
    }
    const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8);
    LineRenderer renderer;
    TerminalModel terminal;
    int frames = 0;          // frames of the answer so far
    int resizeAt = -1;       // the frame at which the terminal takes another width
    int resizeTo = 0;
    std::string text;        // the prompt and the answer of the last frame
};

// Keys for the answers: typed text, and scan-code keys in runs.
std::vector<KeyText> typed(const std::string& text) {
    std::vector<KeyText> keys;
    for (char c : text) keys.emplace_back(1, c);
    return keys;
}
std::vector<KeyText> keys(std::initializer_list<std::vector<KeyText>> parts) {
    std::vector<KeyText> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
std::vector<KeyText> times(uint8_t scanCode, int n) { return std::vector<KeyText>(static_cast<size_t>(n), scanKey(scanCode)); }

const std::string kLong50 = "abcdefghijklmnopqrstuvwxyz0123ABCDEFGHIJKLMNOPQRST";

// Every editing key, across the rows a terminal's width makes of the
// answer, at widths from 20 columns up; the line after the answer goes
// right below it, and the answer stays as it was.
TEST(LineRenderer, AnswersShowAsTheModelHoldsThemAtAnyWidth) {
    const std::vector<std::pair<const char*, std::vector<KeyText>>> cases = {
        {"Home", keys({typed(kLong50), times(scan::kHome, 1), typed("X")})},
        {"Left and Right", keys({typed(kLong50), times(scan::kLeft, 30), typed("Y"), times(scan::kRight, 25), typed("Z")})},
        {"word moves", keys({typed("alpha beta gamma delta epsilon zeta eta theta iota"), times(scan::kCtrlLeft, 4),
                             typed("W"), times(scan::kCtrlRight, 2), typed("V")})},
        {"End", keys({typed(kLong50), times(scan::kHome, 1), times(scan::kEnd, 1), typed("Q")})},
        {"Backspace and Del", keys({typed(kLong50 + kLong50), typed(std::string(30, '\b')), times(scan::kHome, 1),
                                    times(scan::kRight, 30), times(scan::kDel, 40), typed("D")})},
        {"Ins", keys({typed(kLong50), times(scan::kHome, 1), times(scan::kRight, 20), times(scan::kIns, 1),
                      typed("INSERTED TEXT"), times(scan::kIns, 1), typed("o")})},
        {"the limit", keys({typed(std::string(260, 'x')), times(scan::kHome, 1), times(scan::kRight, 100), typed("L"),
                            times(scan::kEnd, 1)})},
    };
    for (int width : {20, 33, 40, 60, 79, 80, 100}) {
        for (const auto& [name, script] : cases) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(width) + " columns");
            AnswerHost host(width);
            for (const KeyText& key : script) host.press(key);
            host.type("\r");
            Console console(host);
            console.lineInput("N: ");
            EXPECT_EQ(host.frames, static_cast<int>(script.size()) + 1);
            console.putLine("done");
            console.show();
            const int top = host.promptRow();
            EXPECT_EQ(host.shownFrom(top, host.text.size()), host.text);
            int doneRow = 0;
            for (int r = 1; r <= kRows; ++r)
                if (host.terminal.cell(r, 1) == "d" && host.terminal.cell(r, 4) == "e") doneRow = r;
            const int textRows = (static_cast<int>(host.text.size()) - 1) / width + 1;
            // One row more where the cursor stood on the row after a full one.
            EXPECT_GE(doneRow, top + textRows);
            EXPECT_LE(doneRow, top + textRows + 1);
        }
    }
}

// A resize in the middle of an answer: the prompt and the answer written
// again on a fresh line at the new width, the cursor in place, and every
// key after it shown there.
TEST(LineRenderer, AfterAResizeTheAnswerStandsOnAFreshLine) {
    const std::vector<KeyText> script = keys({typed(kLong50 + kLong50), times(scan::kLeft, 30), typed("X"),
                                              times(scan::kHome, 1), typed("Y"), times(scan::kEnd, 1)});
    for (auto [from, to] : {std::pair{80, 40}, {40, 80}, {60, 20}, {40, 41}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " columns");
        AnswerHost host(from);
        host.resizeAt = 101;
        host.resizeTo = to;
        for (const KeyText& key : script) host.press(key);
        host.type("\r");
        Console console(host);
        console.lineInput("N: ");
        EXPECT_EQ(host.frames, static_cast<int>(script.size()) + 1);
        EXPECT_EQ(host.terminal.columns(), to);
    }
    // The same width again changes nothing.
    AnswerHost host(40);
    host.type("abc");
    host.stopWhenDone(true);
    Console console(host);
    EXPECT_THROW(console.lineInput("N: "), ScriptDone);
    EXPECT_EQ(host.renderer.resize(console.frame(), 40), "");
}

}  // namespace
