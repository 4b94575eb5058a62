#include "line_renderer.h"

#include <gtest/gtest.h>

#include "scripted_console.h"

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

}  // namespace
