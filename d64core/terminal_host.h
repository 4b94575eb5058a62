// The console's host on a terminal: keys in raw mode; lines that scroll
// until the program first places the cursor or clears the screen, then the
// whole 80x25 screen.
#pragma once

#include <string_view>

#include "console_host.h"
#include "key_input.h"
#include "line_renderer.h"
#include "screen_renderer.h"

class TerminalHost : public ConsoleHost {
public:
    TerminalHost(int inFd, int outFd);
    int startRow() const override { return kScrollRows; }
    bool wantsStream() const override { return false; }
    void present(const Frame& frame) override;
    // Leaves the cursor where the shell prompt does not cover the last screen.
    void finish(const Frame& frame) override;
    void beep() override { bell_ = true; }
    HostKey pollKey() override { return keys_.poll(); }
    HostKey waitKey() override;
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return keys_.isTerminal(); }
    void pause(int milliseconds) override;

private:
    int shownRows();
    void send(std::string_view bytes);

    int outFd_;
    KeyInput keys_;
    LineRenderer lines_{kScrollRows};
    ScreenRenderer screen_;
    bool screenMode_ = false;
    bool bell_ = false;
    int rows_ = 0;  // rows shown in screen mode, 0 until asked
    // The last frame presented, shown again after a resize; it lives in the
    // console, which outlives the host's use of it.
    const Frame* last_ = nullptr;
};
