// Keys from standard input: a terminal put in raw mode (and restored on
// every way out, signals included), or a file or pipe read as typed keys.
#pragma once

#include "console_host.h"
#include "key_decoder.h"

// Signals that end the process restore the terminal first; a change of
// window size cuts a wait short. Installed once, at the start of a program.
void installSignalHandlers();

class KeyInput {
public:
    explicit KeyInput(int fd);
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    bool isTerminal() const { return terminal_; }
    HostKey poll();
    // resized is set when the wait was cut short by a change of window size.
    HostKey wait(bool* resized = nullptr);
    void discard();

private:
    bool readMore(int timeoutMs, bool* resized);

    int fd_;
    bool terminal_;
    bool ended_ = false;
    KeyDecoder decoder_;
};
