// Writing whole byte strings to a descriptor: the one write loop of every
// host and of the program's own messages, and the program's output on it.
#pragma once

#include <string_view>

// Writes every byte, going on after interrupted and partial writes and
// waiting while a non-blocking descriptor is full. False when the
// descriptor is gone (a closed terminal or pipe): nothing more can be shown.
bool writeAll(int fd, std::string_view bytes);

// Where a host sends what it shows. Once the descriptor is gone the run
// ends, at that write, as a failure (ProgramEnd with kExitFailure), and
// nothing more is written.
class ProgramOutput {
public:
    explicit ProgramOutput(int fd) : fd_(fd) {}
    void send(std::string_view bytes);
    int fd() const { return fd_; }

private:
    int fd_;
    bool gone_ = false;
};
