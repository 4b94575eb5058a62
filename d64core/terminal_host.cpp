// The host on a terminal: stream mode, then screen mode.
#include "terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>

#include "write_all.h"

namespace {

int terminalRows(int fd) {
    struct winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
    return kRows;
}

}  // namespace

TerminalHost::TerminalHost(int inFd, int outFd) : outFd_(outFd), keys_(inFd) {}

int TerminalHost::shownRows() {
    // The size is asked once, and again only after the window changed.
    if (rows_ == 0) rows_ = terminalRows(outFd_) >= kRows ? kRows : kScrollRows;
    return rows_;
}

// A terminal that is gone shows nothing more; the run goes on to its end.
void TerminalHost::send(std::string_view bytes) { writeAll(outFd_, bytes); }

void TerminalHost::present(const Frame& frame) {
    last_ = &frame;
    if (!screenMode_ && frame.fullScreen) screenMode_ = true;
    std::string out = screenMode_ ? screen_.frame(frame, shownRows()) : lines_.frame(frame);
    if (bell_) {
        out += '\a';
        bell_ = false;
    }
    if (!out.empty()) send(out);
}

HostKey TerminalHost::waitKey() {
    for (;;) {
        bool resized = false;
        HostKey k = keys_.wait(&resized);
        if (!resized) return k;
        rows_ = 0;
        if (screenMode_ && last_) {
            screen_.invalidate();
            present(*last_);
        }
    }
}

void TerminalHost::pause(int milliseconds) { ::poll(nullptr, 0, milliseconds); }

void TerminalHost::finish(const Frame& frame) {
    send(screenMode_ ? screen_.leave(frame, shownRows()) : lines_.leave(frame));
}
