// The console's host on a terminal: keys in raw mode; lines that scroll
// until the program first places the cursor or clears the screen, then the
// whole 80x25 screen; and the terminal's suspends and resizes.
#pragma once

#include <string>
#include <string_view>

#include "console/console_host.h"
#include "host/glyphs.h"
#include "console/key_input.h"
#include "console/line_renderer.h"
#include "console/screen_renderer.h"
#include "host/write_all.h"

class TerminalHost : public ConsoleHost {
public:
    TerminalHost(int inFd, int outFd, const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8));
    int startRow() const override { return kScrollRows; }
    bool wantsStream() const override { return false; }
    void present(const Frame& frame) override;
    // Leaves the cursor where the shell prompt does not cover the last screen.
    void finish(const Frame& frame) override;
    void beep() override { bell_ = true; }
    HostKey pollKey() override;
    HostKey waitKey() override;
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return keys_.isTerminal(); }
    void pause(int milliseconds) override;

private:
    // A resize or a resume: the frame shown again, whole.
    void handleEvents();
    void askSize();
    bool fits() const { return columns_ >= kColumns && rows_ >= kScrollRows; }
    int shownRows() const { return rows_ >= kRows ? kRows : kScrollRows; }
    // In place of a screen the terminal cannot hold, one line saying so.
    void showTooSmall();

    ProgramOutput out_;
    KeyInput keys_;
    LineRenderer lines_;
    ScreenRenderer screen_;
    bool screenMode_ = false;
    bool tooSmall_ = false;  // the notice stands where the screen would
    bool bell_ = false;
    int columns_ = kColumns;
    int rows_ = kRows;
    // The last frame presented, shown again after a resize or a resume; it
    // lives in the console, which outlives the host's use of it.
    const Frame* last_ = nullptr;
    std::string frameBytes_;
};
