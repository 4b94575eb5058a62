// The console's host on redirected output: the text in order with line
// ends, glyphs in the locale's encoding, never an escape sequence.
#pragma once

#include <string>
#include <string_view>

#include "console/console_host.h"
#include "host/glyphs.h"
#include "console/key_input.h"
#include "host/write_all.h"

class StreamHost : public ConsoleHost {
public:
    StreamHost(int inFd, int outFd, const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8))
        : out_(outFd), keys_(inFd, false), glyphs_(glyphs) {}
    void present(const Frame& frame) override;
    // Ends a line the program left open.
    void finish(const Frame& frame) override;
    void beep() override {}
    HostKey pollKey() override;
    HostKey waitKey() override;
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return false; }
    void pause(int) override {}

private:
    ProgramOutput out_;
    KeyInput keys_;
    const Glyphs& glyphs_;
    bool lineOpen_ = false;  // the last byte written was not a line end
};

// The stream text of the console as glyphs with '\n' line ends, each byte
// in the character set at the same place of sets (code page 437 where sets
// is shorter).
std::string streamText(std::string_view stream, std::string_view sets = {},
                       const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8));
