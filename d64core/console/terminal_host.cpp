// The host on a terminal: stream mode, then screen mode.
#include "console/terminal_host.h"

#include <algorithm>
#include <poll.h>
#include <sys/ioctl.h>

#include "console/ansi.h"

namespace {

// Shows each frame through lines_ until one asks for the full screen, then through screen_ from
// there on, since screenMode_ is never set back. Every frame sent also renews the bytes given to
// setLeaveBytes. Suspends and resizes are acted on only around key reads: pollKey and waitKey call
// handleEvents, which asks for the size again and repeats the frame last_ points to.
constexpr std::string_view kTooSmall = "Terminal too small: 80x24 needed";

}  // namespace

TerminalHost::TerminalHost(int inFd, int outFd, const Glyphs& glyphs)
    : out_(outFd), keys_(inFd, true), lines_(kScrollRows, glyphs), screen_(glyphs) {
    askSize();
    lines_.setWidth(columns_);
}

void TerminalHost::askSize() {
    struct winsize ws{};
    // A failed call or a zero size leaves the former size standing, at first 80x25.
    if (::ioctl(out_.fd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        columns_ = ws.ws_col;
        rows_ = ws.ws_row;
    }
}

void TerminalHost::showTooSmall() {
    tooSmall_ = true;
    screen_.invalidate();
    std::string out(ansi::kHome);
    out += ansi::kEraseScreen;
    // One column stays free, so 20 columns show the first 19 characters; a one-column terminal
    // still gets one.
    out += kTooSmall.substr(0, static_cast<size_t>(std::max(columns_ - 1, 1)));
    out_.send(out);
    setLeaveBytes(out_.fd(), "\r\n");
}

void TerminalHost::present(const Frame& frame) {
    last_ = &frame;
    if (!screenMode_ && frame.fullScreen) {
        screenMode_ = true;
        if (!fits()) showTooSmall();
    }
    // The frame is already in last_, so it can appear once the terminal is large enough; a bell
    // asked for meanwhile is dropped, not rung late.
    if (screenMode_ && tooSmall_) {
        bell_ = false;
        return;
    }
    // One buffer for every frame: its room stays from one to the next.
    std::string& out = frameBytes_;
    out.clear();
    if (screenMode_) screen_.appendFrame(out, frame, shownRows());
    else out = lines_.frame(frame);
    if (bell_) {
        out += '\a';
        bell_ = false;
    }
    out_.send(out);
    setLeaveBytes(out_.fd(), screenMode_ ? screen_.leave(frame, shownRows()) : lines_.leave(frame));
}

void TerminalHost::handleEvents() {
    const TerminalEvents events = keys_.takeEvents();
    if (!events.any()) return;
    askSize();
    if (screenMode_) {
        // What the terminal shows is unknown after either: all of it again.
        screen_.invalidate();
        if (!fits()) {
            showTooSmall();
            return;
        }
        // Cleared before present, which would otherwise return without drawing.
        tooSmall_ = false;
        if (last_) present(*last_);
    } else if (last_) {
        // Where a resume and a resize come together, the resume is served and takes the new width
        // with it.
        if (events.resumed) {
            lines_.setWidth(columns_);
            out_.send(lines_.resume(*last_));
        } else {
            out_.send(lines_.resize(*last_, columns_));
        }
    }
}

HostKey TerminalHost::pollKey() {
    HostKey k = keys_.poll();
    handleEvents();
    return k;
}

HostKey TerminalHost::waitKey() {
    for (;;) {
        HostKey k = keys_.wait();
        if (k.kind != HostKey::None) return k;
        handleEvents();
    }
}

void TerminalHost::pause(int milliseconds) { ::poll(nullptr, 0, milliseconds); }

void TerminalHost::finish(const Frame& frame) {
    if (screenMode_ && tooSmall_) out_.send("\r\n");
    else out_.send(screenMode_ ? screen_.leave(frame, shownRows()) : lines_.leave(frame));
    setLeaveBytes(out_.fd(), "");
}
