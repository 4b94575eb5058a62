// Keys from standard input: a terminal put in raw mode (and restored on
// every way out, signals and suspends included), or a file or pipe read as
// typed keys; and what the signals tell the waits.
#pragma once

#include <string_view>

#include "console/console_host.h"
#include "console/key_decoder.h"

// Installed once, at the start of a program: signals that end it, and
// SIGTSTP, leave the terminal tidy and restore its settings first; SIGCONT
// takes the terminal back; a change of window size cuts a wait short.
void installSignalHandlers();

// The bytes that leave the terminal on outFd tidy (the cursor below the
// screen) if a signal ends or stops the program now.
void setLeaveBytes(int outFd, std::string_view bytes);

// What happened since the host last asked.
struct TerminalEvents {
    bool resized = false;  // the window changed its size
    bool resumed = false;  // the program was stopped and has been continued
    bool any() const { return resized || resumed; }
};

class KeyInput {
public:
    // outputIsTerminal: the program's output goes to this terminal too, so
    // raw mode may take over its output processing; otherwise that is left
    // as it was, for whatever else writes there.
    KeyInput(int fd, bool outputIsTerminal);
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    bool isTerminal() const { return terminal_; }
    HostKey poll();
    // None when a signal's event cut the wait short (see takeEvents).
    HostKey wait();
    void discard();
    // The events since the last call, which clears them.
    TerminalEvents takeEvents();

private:
    // More bytes for the decoder, waiting at most timeoutMs (-1: until
    // they come or a signal does).
    bool readMore(int timeoutMs);
    // Reads come from the input again after a signal turned them away.
    void unredirect();
    // A key, or None after a typed Ctrl-Z, which suspends the program.
    HostKey keyOf(const KeyText& key);

    int fd_;
    int keyFd_ = -1;  // where keys are read: a duplicate of fd_
    bool terminal_;
    bool ended_ = false;
    KeyDecoder decoder_;
};
