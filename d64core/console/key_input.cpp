// Raw mode, the signal handlers that restore the terminal, suspend and
// resume, and reading keys.
#include "console/key_input.h"

#include "host/ignored_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// Esc is taken as the Esc key.
constexpr int kEscWaitMs = 20;

// Typed on a terminal, Ctrl-Z suspends the program.
constexpr uint8_t kSuspendByte = 26;

constexpr size_t kLeaveMax = 32;

// What the signal handlers need and what they tell the waits. A signal
// handler reads it, so it is the one piece of process-wide state; nothing
// outside this file sees it.
struct {
    struct termios saved;  // the settings to restore
    struct termios raw;    // the program's own
    volatile sig_atomic_t rawWanted = 0;
    volatile sig_atomic_t rawActive = 0;
    int fd = -1;
    // The leave bytes, double-buffered: a handler reads the buffer that
    // `leaveIndex` names while the other is being written.
    char leave[2][kLeaveMax];
    volatile sig_atomic_t leaveLength[2] = {0, 0};
    volatile sig_atomic_t leaveIndex = 0;
    volatile sig_atomic_t leaveFd = -1;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    // The keys are read through keyFd, a duplicate of the input. A handler
    // points keyFd at wakeFd, a descriptor that cannot be read (the write
    // end of a pipe), so that a read about to begin when the signal comes
    // fails at once instead of sleeping through it; `redirected` says so
    // until the wait points keyFd at the input again.
    volatile sig_atomic_t keyFd = -1;
    volatile sig_atomic_t wakeFd = -1;
    volatile sig_atomic_t redirected = 0;
} gTerminal;

void restoreTerminal() {
    if (gTerminal.rawActive) {
        ::tcsetattr(gTerminal.fd, TCSANOW, &gTerminal.saved);
        gTerminal.rawActive = 0;
    }
}

void takeTerminal() {
    if (gTerminal.rawWanted && ::tcsetattr(gTerminal.fd, TCSANOW, &gTerminal.raw) == 0) gTerminal.rawActive = 1;
}

void writeLeaveBytes() {
    const int i = gTerminal.leaveIndex;
    if (gTerminal.leaveFd >= 0 && gTerminal.leaveLength[i] > 0) {
        ssize_t ignored = ::write(gTerminal.leaveFd, gTerminal.leave[i], static_cast<size_t>(gTerminal.leaveLength[i]));
        (void)ignored;
    }
}

void wake() {
    gTerminal.redirected = 1;
    if (gTerminal.keyFd >= 0 && gTerminal.wakeFd >= 0) ::dup2(gTerminal.wakeFd, gTerminal.keyFd);
}

void onFatalSignal(int sig) {
    writeLeaveBytes();
    restoreTerminal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onResize(int) {
    gTerminal.resized = 1;
    wake();
}

void onContinue(int) {
    const int saved = errno;
    takeTerminal();
    gTerminal.resumed = 1;
    wake();
    errno = saved;
}

void onStop(int sig) {
    const int saved = errno;
    writeLeaveBytes();
    restoreTerminal();
    // Stop as the default action does; SIGCONT's handler takes the terminal
    // back before this one goes on.
    ::signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(sig);
    // Where no stop came (an orphaned process group), nothing continued us.
    takeTerminal();
    gTerminal.resumed = 1;
    wake();
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onStop;
    ::sigaction(sig, &sa, nullptr);
    errno = saved;
}

}  // namespace

void installSignalHandlers() {
    int fds[2];
    if (gTerminal.wakeFd < 0 && ::pipe2(fds, O_CLOEXEC) == 0) {
        ::close(fds[0]);
        gTerminal.wakeFd = fds[1];
    }
    // A signal that the caller ignored stays ignored (nohup's SIGHUP, a
    // SIGPIPE that a shell script set aside: the write error then ends the
    // run), and so does a stop under a shell without job control.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) handleUnlessIgnored(sig, onFatalSignal);
    handleUnlessIgnored(SIGWINCH, onResize);
    handleUnlessIgnored(SIGCONT, onContinue);
    handleUnlessIgnored(SIGTSTP, onStop);
}

void setLeaveBytes(int outFd, std::string_view bytes) {
    const int next = 1 - gTerminal.leaveIndex;
    const size_t n = std::min(bytes.size(), kLeaveMax);
    std::copy_n(bytes.data(), n, gTerminal.leave[next]);
    gTerminal.leaveLength[next] = static_cast<sig_atomic_t>(n);
    gTerminal.leaveFd = outFd;
    gTerminal.leaveIndex = next;
}

KeyInput::KeyInput(int fd, bool outputIsTerminal)
    : fd_(fd), terminal_(::isatty(fd) == 1), decoder_(!terminal_) {
    keyFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (keyFd_ < 0) keyFd_ = fd;
    else gTerminal.keyFd = keyFd_;
    if (!terminal_ || ::tcgetattr(fd, &gTerminal.saved) != 0) return;
    struct termios raw = gTerminal.saved;
    // Keys arrive one by one and unechoed; Ctrl-C, Ctrl-S, Ctrl-V and Ctrl-Z
    // are keys like any other, and CR is not turned into LF.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output goes out as it is written: every line end the host sends is
    // already CR LF. Output that goes elsewhere leaves the terminal's own.
    if (outputIsTerminal) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    gTerminal.raw = raw;
    gTerminal.fd = fd;
    gTerminal.rawWanted = 1;
    takeTerminal();
}

KeyInput::~KeyInput() {
    gTerminal.rawWanted = 0;
    restoreTerminal();
    if (keyFd_ != fd_) {
        gTerminal.keyFd = -1;
        ::close(keyFd_);
    }
}

void KeyInput::unredirect() {
    if (!gTerminal.redirected) return;
    gTerminal.redirected = 0;
    if (keyFd_ != fd_) ::dup3(fd_, keyFd_, O_CLOEXEC);
}

bool KeyInput::readMore(int timeoutMs) {
    if (ended_) return false;
    // A wait with a time limit polls first; one without reads at once.
    if (timeoutMs >= 0) {
        struct pollfd p{keyFd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    }
    char buffer[512];
    ssize_t got = ::read(keyFd_, buffer, sizeof buffer);
    if (got > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)));
        return true;
    }
    // A signal came: the wait looks at its events.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || (errno == EBADF && gTerminal.redirected))) return false;
    ended_ = true;
    return got == 0;
}

HostKey KeyInput::keyOf(const KeyText& key) {
    if (terminal_ && key.size() == 1 && static_cast<uint8_t>(key[0]) == kSuspendByte) {
        // As SIGTSTP from outside: the handler tidies up and stops.
        ::raise(SIGTSTP);
        return {HostKey::None, {}};
    }
    return {HostKey::Key, key};
}

HostKey KeyInput::poll() {
    unredirect();
    if (auto k = decoder_.next(false)) return keyOf(*k);
    readMore(0);
    if (auto k = decoder_.next(false)) return keyOf(*k);
    if (decoder_.partial()) {
        // The rest of an escape sequence may still be on its way.
        readMore(kEscWaitMs);
        if (auto k = decoder_.next(false)) return keyOf(*k);
        if (auto k = decoder_.next(true)) return keyOf(*k);
    }
    return {ended_ ? HostKey::EndOfInput : HostKey::None, {}};
}

HostKey KeyInput::wait() {
    for (;;) {
        // Pointed at the input again before the events are looked at: a
        // signal after this makes the next read fail at once.
        unredirect();
        if (gTerminal.resized || gTerminal.resumed) return {HostKey::None, {}};
        if (auto k = decoder_.next(false)) {
            HostKey key = keyOf(*k);
            if (key.kind == HostKey::Key) return key;
            continue;
        }
        if (decoder_.partial()) {
            if (ended_ || !readMore(kEscWaitMs))
                if (auto k = decoder_.next(true)) {
                    HostKey key = keyOf(*k);
                    if (key.kind == HostKey::Key) return key;
                }
            continue;
        }
        if (ended_) return {HostKey::EndOfInput, {}};
        readMore(-1);
    }
}

TerminalEvents KeyInput::takeEvents() {
    TerminalEvents events;
    if (gTerminal.resized) {
        gTerminal.resized = 0;
        events.resized = true;
    }
    if (gTerminal.resumed) {
        gTerminal.resumed = 0;
        events.resumed = true;
    }
    return events;
}

void KeyInput::discard() {
    decoder_.clear();
    if (terminal_) ::tcflush(fd_, TCIFLUSH);
}
