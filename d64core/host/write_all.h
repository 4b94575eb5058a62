// Writing whole byte strings to a descriptor: the one write loop of every
// host and of the program's own messages, and the program's output on it.
#pragma once

#include <string_view>

// Writes every byte, going on after interrupted and partial writes and
// waiting while a non-blocking descriptor is full. False when the
// descriptor is gone (a closed terminal or pipe, a full disk): nothing
// more can be shown.
bool writeAll(int fd, std::string_view bytes);

// A write of the program's output that failed, with the errno it met. The
// run ends at it: nothing catches it before the program's start, which
// says so once on standard error ("PROGRAM: cannot write to standard
// output: REASON") and ends with status 1.
struct OutputFailed {
    int error;
};

// The bytes on standard output, or OutputFailed: the one writer of every
// plain mode.
void writeOutput(std::string_view bytes);

// Where a host sends what it shows: every byte, or OutputFailed.
class ProgramOutput {
public:
    explicit ProgramOutput(int fd) : fd_(fd) {}
    void send(std::string_view bytes);
    int fd() const { return fd_; }

private:
    int fd_;
};
