// Stream mode on a terminal: the model drawn as lines that scroll like a
// teletype, so that the shell's scrollback stays intact.
#pragma once

#include <map>
#include <string>

#include "console_host.h"
#include "glyphs.h"
#include "screen_row.h"

// Each model row is a line of the terminal counted from the start of the
// run, and the cursor moves only relative to where it is. The function-key
// labels of row 25 are the model's alone: lines leave them out.
class LineRenderer {
public:
    // The terminal's cursor stands on the model row startRow at the start.
    explicit LineRenderer(int startRow, const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8))
        : glyphs_(glyphs), termLine_(startRow) {}
    std::string frame(const Frame& frame);
    // Leaves the cursor at the start of a fresh line for the shell.
    std::string leave(const Frame& frame);
    // After a suspend, when what the terminal shows is unknown: the answer
    // being typed with its prompt (or the cursor's row) written again on the
    // line the cursor is on, the cursor where it was in the answer.
    std::string resume(const Frame& frame);

private:
    void moveTo(std::string& out, long line, int column, const KeyRow* cells);

    const Glyphs& glyphs_;
    std::map<long, KeyRow> shadow_;
    long termLine_;
    int termColumn_ = 1;  // 0: not known
};
