// Stream mode: model rows drawn as terminal lines with relative moves.
#include "line_renderer.h"

#include <algorithm>

#include "ansi.h"
#include "glyphs.h"
#include "screen_row.h"

// Moves the cursor with relative steps and records the new place in termLine_ and termColumn_.
// cells is the content of the target row, which must already be on the terminal between the cursor
// and the target column; with null those cells are skipped over, not rewritten.
void LineRenderer::moveTo(std::string& out, long line, int column, const KeyRow* cells) {
    if (line < termLine_) {
        out += ansi::cursorUp(static_cast<int>(termLine_ - line));
    } else if (line > termLine_) {
        // A line end at the bottom of the terminal scrolls it, as a line
        // end of the model did.
        for (long i = termLine_; i < line; ++i) out += "\r\n";
        // Line ends lead to column 1, whereas moving up keeps the column, so termColumn_ changes
        // only here.
        termColumn_ = 1;
    }
    termLine_ = line;
    if (termColumn_ == column) return;
    if (cells && termColumn_ > 0 && column > termColumn_ && column - termColumn_ <= 3) {
        // A few unchanged cells are cheaper to write again than to skip.
        appendCells(out, glyphs_, cellSpan(*cells, termColumn_, column - 1));
    } else {
        // A carriage return gives a known column when the current one is unknown, and is the only
        // way to the left.
        if (termColumn_ == 0 || column < termColumn_) {
            out += '\r';
            termColumn_ = 1;
        }
        if (column > termColumn_) out += ansi::cursorForward(column - termColumn_);
    }
    termColumn_ = column;
}

// Returns the bytes that turn what shadow_ says is shown into the given frame, and updates shadow_
// to match.
std::string LineRenderer::frame(const Frame& frame) {
    std::string out;
    // Rows count from 1, so lines up to scrolls have left the model; dropping them keeps shadow_
    // from growing with the run.
    const long scrolls = frame.scrolls;
    while (!shadow_.empty() && shadow_.begin()->first <= scrolls) shadow_.erase(shadow_.begin());

    const int shownRows = frame.labelsShown ? kScrollRows : kRows;
    for (int r = 1; r <= shownRows; ++r) {
        const long line = r + scrolls;
        const KeyRow cells = keysOf(frame, r);
        auto it = shadow_.find(line);
        const KeyRow& old = it == shadow_.end() ? kBlankKeyRow : it->second;
        size_t first = 0;
        while (first < kColumns && cells[first] == old[first]) ++first;
        if (first == kColumns) continue;
        // Needs no lower bound, as the cell at first is known to differ.
        size_t last = kColumns - 1;
        while (cells[last] == old[last]) --last;
        moveTo(out, line, static_cast<int>(first) + 1, &cells);
        if (blankFrom(cells, first)) {
            out += ansi::kEraseLineRight;
        } else {
            appendCells(out, glyphs_, cellSpan(cells, static_cast<int>(first) + 1, static_cast<int>(last) + 1));
            // Behind the last column the cursor may be held back or wrapped, so its column counts
            // as unknown (0).
            termColumn_ = last + 2 > kColumns ? 0 : static_cast<int>(last) + 2;
        }
        shadow_[line] = cells;
    }
    const int cursorRow = frame.cursorRow;
    const KeyRow cursorCells = keysOf(frame, cursorRow);
    // The cursor may stand one past the last column, behind a full row; the terminal has no such
    // place.
    moveTo(out, cursorRow + scrolls, std::min(frame.cursorColumn, kColumns), &cursorCells);
    return out;
}

std::string LineRenderer::leave(const Frame& frame) { return frame.cursorColumn > 1 ? "\r\n" : ""; }

std::string LineRenderer::resume(const Frame& frame) {
    const long scrolls = frame.scrolls;
    const bool typing = frame.answerFirstRow != 0;
    const int first = typing ? frame.answerFirstRow : frame.cursorRow;
    const int last = typing ? std::max(frame.answerLastRow, frame.cursorRow) : frame.cursorRow;
    // Rows above stay where the terminal scrolled them; they are not drawn
    // again.
    shadow_.clear();
    // Recorded as shown, so that the next frame() leaves them alone.
    for (int r = 1; r < first; ++r) shadow_[r + scrolls] = keysOf(frame, r);

    std::string out;
    int end = 0;
    for (int r = first; r <= last; ++r) {
        out += r == first ? "\r" : "\r\n";
        out += ansi::kEraseLineRight;
        const KeyRow cells = keysOf(frame, r);
        end = kColumns;
        while (end > 0 && isBlankCell(cells[static_cast<size_t>(end - 1)])) --end;
        // Blanks before the cursor are written too: text ending at column 8 with the cursor at 12
        // writes 11 cells.
        if (r == frame.cursorRow) end = std::max(end, std::min(frame.cursorColumn, kColumns + 1) - 1);
        appendCells(out, glyphs_, cellSpan(cells, 1, end));
        shadow_[r + scrolls] = cells;
    }
    // Ties the line numbers anew to wherever the terminal's cursor was when this output began.
    termLine_ = last + scrolls;
    termColumn_ = end == kColumns ? 0 : end + 1;
    const KeyRow cursorCells = keysOf(frame, frame.cursorRow);
    moveTo(out, frame.cursorRow + scrolls, std::min(frame.cursorColumn, kColumns), &cursorCells);
    return out;
}
