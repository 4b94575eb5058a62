// Stream mode on a terminal: the model drawn as lines that scroll like a
// teletype, so that the shell's scrollback stays intact.
#pragma once

#include <map>
#include <span>
#include <string>
#include <utility>

#include "console/console_host.h"
#include "host/glyphs.h"
#include "console/screen_row.h"

// Each model row is a line of the terminal, numbered from the start of the
// run (its row plus the scrolls so far), and the cursor moves only
// relative to where it is. A line longer than the terminal is wide goes on
// in the rows below it, as the terminal wraps it; the renderer counts
// those rows. The rows of a typed answer are one line: the prompt and the
// answer run on as one text that only the terminal's width breaks. The
// function-key labels of row 25 are the model's alone: lines leave them
// out.
class LineRenderer {
public:
    // The terminal's cursor stands at the start of model row startRow.
    explicit LineRenderer(int startRow, const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8), int width = kColumns)
        : glyphs_(glyphs), width_(width), termHead_(startRow) {}
    // The terminal's width in columns, as it is at the start.
    void setWidth(int width) { width_ = width > 0 ? width : 1; }
    std::string frame(const Frame& frame);
    // Leaves the cursor at the start of a fresh line for the shell.
    std::string leave(const Frame& frame);
    // After a suspend, when what the terminal shows is unknown: the answer
    // being typed with its prompt (or the cursor's row) written again on the
    // line the cursor is on, the cursor where it was in the answer.
    std::string resume(const Frame& frame);
    // The terminal has taken another width: the answer being typed is
    // written again as after a suspend, on a fresh line (a terminal moves
    // wrapped text about in its own way, so the old rows are left as they
    // are).
    std::string resize(const Frame& frame, int width);

private:
    // A place in the terminal's text: the line that a line of the terminal
    // starts with, and the 0-based place in it (its columns run on across
    // the rows the line takes).
    struct Place {
        long head;
        int offset;
    };
    // The lines of the answer being typed: the one that its prompt ends on
    // (the head of the terminal's line they make together) and the one its
    // text ends on; {0, 0} when no answer is typed.
    std::pair<long, long> answerLines(const Frame& frame) const;
    long headOf(long line) const;
    Place placeOf(long line, int column) const { return {headOf(line), static_cast<int>(line - headOf(line)) * kColumns + column - 1}; }
    // The rows of the terminal that a line takes, and those from the start
    // of one line to the start of a later one.
    int rowsOf(long head) const;
    long rowsBetween(long from, long to) const;
    // The cell of the frame at a place, and whether the frame's line holds
    // only blanks from there on.
    CellKey cellAt(const Frame& frame, Place at) const;
    bool blankFrom(const Frame& frame, Place at) const;
    void reach(long head, int offset);

    // forWriting: a cell is written next, so a cursor waiting behind the
    // last column (the next cell wraps to the next row) is already there.
    void moveTo(std::string& out, Place to, const Frame* frame, bool forWriting);
    void write(std::string& out, std::span<const CellKey> cells);
    // Blanks the line of the terminal from a place to its end.
    void eraseFrom(std::string& out, Place from, const Frame& frame);
    // The rows the last line takes: those of its text and its cursor.
    void settleLastLine();
    // The line of the answer (or of the cursor) written whole at the cursor.
    std::string rewriteCursorLine(const Frame& frame, std::string out);

    const Glyphs& glyphs_;
    int width_;
    std::map<long, KeyRow> shadow_;  // what each line of the model shows
    std::map<long, long> joined_;    // a row of an answer: the line it goes on from
    std::map<long, int> reach_;      // the last place of a line that the terminal shows
    long scrolls_ = 0;
    // The terminal's cursor: the place the next cell goes to; `pending`
    // when it stands behind the last column of a row it has just filled.
    long termHead_;
    int termOffset_ = 0;
    bool pending_ = false;
    bool columnKnown_ = true;
};
