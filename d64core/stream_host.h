// The console's host on redirected output: the text in order with line
// ends, glyphs as UTF-8, never an escape sequence.
#pragma once

#include <string>
#include <string_view>

#include "console_host.h"
#include "key_input.h"

class StreamHost : public ConsoleHost {
public:
    StreamHost(int inFd, int outFd) : outFd_(outFd), keys_(inFd) {}
    void present(const Frame& frame) override;
    // Ends a line the program left open.
    void finish(const Frame& frame) override;
    void beep() override {}
    HostKey pollKey() override { return keys_.poll(); }
    HostKey waitKey() override { return keys_.wait(); }
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return false; }
    void pause(int) override {}

private:
    int outFd_;
    KeyInput keys_;
    bool lineOpen_ = false;  // the last byte written was not a line end
};

// The stream text of the console as UTF-8 glyphs with '\n' line ends.
std::string streamText(std::string_view stream);
