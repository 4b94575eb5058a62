// Stream mode on a terminal: the model drawn as lines that scroll like a
// teletype, so that the shell's scrollback stays intact.
#pragma once

#include <map>
#include <string>

#include "console_host.h"

// Each model row is a line of the terminal counted from the start of the
// run, and the cursor moves only relative to where it is.
class LineRenderer {
public:
    // The terminal's cursor stands on the model row startRow at the start.
    explicit LineRenderer(int startRow) : termLine_(startRow) {}
    std::string frame(const Frame& frame);
    // Leaves the cursor at the start of a fresh line for the shell.
    std::string leave(const Frame& frame);

private:
    void moveTo(std::string& out, long line, int column, const ScreenRow* cells);

    std::map<long, ScreenRow> shadow_;
    long termLine_;
    int termColumn_ = 1;  // 0: not known
};
