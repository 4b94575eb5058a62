// Raw mode, the signal handlers that restore the terminal, and reading keys.
#include "key_input.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// Esc is taken as the Esc key.
constexpr int kEscWaitMs = 20;

// The terminal settings to restore, and what the signal handlers tell the
// waits. A signal handler needs them, so they are the one piece of
// process-wide state; nothing outside this file reads them.
struct {
    struct termios saved;
    volatile sig_atomic_t rawActive = 0;
    int fd = -1;
    volatile sig_atomic_t resized = 0;
} gTerminal;

void restoreTerminal() {
    if (gTerminal.rawActive) {
        ::tcsetattr(gTerminal.fd, TCSANOW, &gTerminal.saved);
        gTerminal.rawActive = 0;
    }
}

void onFatalSignal(int sig) {
    restoreTerminal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onResize(int) { gTerminal.resized = 1; }

}  // namespace

void installSignalHandlers() {
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onFatalSignal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::sigaction(sig, &sa, nullptr);
    sa.sa_handler = onResize;  // no SA_RESTART: a wait in poll() wakes up to repaint
    ::sigaction(SIGWINCH, &sa, nullptr);
}

KeyInput::KeyInput(int fd) : fd_(fd), terminal_(::isatty(fd) == 1), decoder_(!terminal_) {
    if (!terminal_ || ::tcgetattr(fd, &gTerminal.saved) != 0) return;
    struct termios raw = gTerminal.saved;
    // Keys arrive one by one and unechoed; Ctrl-C, Ctrl-S and Ctrl-V are keys
    // like any other, and CR is not turned into LF. Output goes out as it is
    // written: every line end the host sends is already CR LF.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    gTerminal.fd = fd;
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) gTerminal.rawActive = 1;
}

KeyInput::~KeyInput() { restoreTerminal(); }

bool KeyInput::readMore(int timeoutMs, bool* resized) {
    if (ended_) return false;
    struct pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR && gTerminal.resized) {
            gTerminal.resized = 0;
            if (resized) *resized = true;
        }
        return false;
    }
    if (ready == 0) return false;
    char buffer[512];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)));
        return true;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) ended_ = true;
    return got == 0;
}

HostKey KeyInput::poll() {
    if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
    readMore(0, nullptr);
    if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
    if (decoder_.partial()) {
        // The rest of an escape sequence may still be on its way.
        readMore(kEscWaitMs, nullptr);
        if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
        if (auto k = decoder_.next(true)) return {HostKey::Key, *k};
    }
    return {ended_ ? HostKey::EndOfInput : HostKey::None, {}};
}

HostKey KeyInput::wait(bool* resized) {
    for (;;) {
        if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
        if (decoder_.partial()) {
            if (ended_ || !readMore(kEscWaitMs, nullptr))
                if (auto k = decoder_.next(true)) return {HostKey::Key, *k};
            continue;
        }
        if (ended_) return {HostKey::EndOfInput, {}};
        bool wasResized = false;
        readMore(-1, &wasResized);
        if (wasResized && resized) {
            *resized = true;
            return {HostKey::None, {}};
        }
    }
}

void KeyInput::discard() {
    decoder_.clear();
    if (terminal_) ::tcflush(fd_, TCIFLUSH);
}
