// A console host that replays a script of keys and keeps what a redirected
// output would have received; for tests and fuzzing.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/console_host.h"

// Thrown at a wait for a key once the script is used up, if asked for.
struct ScriptDone {};

class ScriptedHost : public ConsoleHost {
public:
    explicit ScriptedHost(int startRow = 1) : startRow_(startRow) {}

    // Each byte of text is one key press.
    void type(std::string_view text);
    void press(const KeyText& key) { keys_.push_back(key); }
    void setInteractive(bool interactive) { interactive_ = interactive; }
    // When the keys run out the program stops where it waits (ScriptDone is
    // thrown) instead of meeting the end of the input.
    void stopWhenDone(bool stop) { stopWhenDone_ = stop; }

    int startRow() const override { return startRow_; }
    void present(const Frame& frame) override;
    void beep() override { ++beeps_; }
    HostKey pollKey() override { return nextKey(); }
    HostKey waitKey() override { return nextKey(); }
    void discardPending() override {}
    bool interactive() const override { return interactive_; }
    void pause(int) override {}

    // The stream text so far (the console's bytes, '\n' line ends).
    const std::string& transcript() const { return transcript_; }
    int beeps() const { return beeps_; }
    size_t keysLeft() const { return keys_.size(); }
    int waits() const { return waits_; }

protected:
    // Both the poll and the wait take the next key of the script.
    virtual HostKey nextKey();

private:
    int startRow_;
    bool interactive_ = false;
    bool stopWhenDone_ = false;
    std::deque<KeyText> keys_;
    std::string transcript_;
    int beeps_ = 0;
    int waits_ = 0;
};
