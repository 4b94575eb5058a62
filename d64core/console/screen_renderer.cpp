// Screen mode: the changed cells and the cheapest cursor moves between them.
#include "console/screen_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "console/ansi.h"
#include "host/glyphs.h"
#include "console/screen_row.h"

namespace {

// The UTF-8 bytes of the cells of columns from..to.
size_t cellBytes(const Glyphs& glyphs, const KeyRow& cells, int from, int to) {
    size_t n = 0;
    for (CellKey key : cellSpan(cells, from, to)) n += cellLength(glyphs, key);
    return n;
}

// How the cursor goes along a row from one column to another.
enum class Along { Stay, Cells, Forward, Back, Return };

// The cheapest way along the row: right by CSI C or by writing the cells
// again, left by CSI D or by CR and then right from column 1.
size_t alongCost(const Glyphs& glyphs, const KeyRow& cells, int from, int to, Along& how) {
    if (from == to) {
        how = Along::Stay;
        return 0;
    }
    if (to > from) {
        const size_t forward = ansi::csiLength(to - from);
        // Each cell is at least one byte: a long way is never cheaper written.
        const size_t again = static_cast<size_t>(to - from) > forward ? forward + 1 : cellBytes(glyphs, cells, from, to - 1);
        how = again <= forward ? Along::Cells : Along::Forward;
        return std::min(again, forward);
    }
    Along fromStart;
    const size_t viaReturn = 1 + alongCost(glyphs, cells, 1, to, fromStart);
    const size_t back = ansi::csiLength(from - to);
    how = back <= viaReturn ? Along::Back : Along::Return;
    return std::min(back, viaReturn);
}

void appendAlong(std::string& out, const Glyphs& glyphs, const KeyRow& cells, int from, int to, Along how) {
    switch (how) {
    case Along::Stay: break;
    case Along::Cells: appendCells(out, glyphs, cellSpan(cells, from, to - 1)); break;
    case Along::Forward: ansi::appendCsi(out, to - from, 'C'); break;
    case Along::Back: ansi::appendCsi(out, from - to, 'D'); break;
    case Along::Return: {
        out += '\r';
        Along rest;
        alongCost(glyphs, cells, 1, to, rest);
        appendAlong(out, glyphs, cells, 1, to, rest);
        break;
    }
    }
}

// How the cursor leaves the row it is on, before it goes along the target row.
enum class Lead { Absolute, None, Return, ReturnLineFeed, Up, Down };

}  // namespace

void ScreenRenderer::appendMove(std::string& out, Cursor at, int row, int column, const Row& cells, int shownRows,
                                const Glyphs& glyphs) {
    // Each way is weighed by its length; only the shortest is written.
    size_t bestCost = ansi::cursorToLength(row, column);
    Lead bestLead = Lead::Absolute;
    int bestFrom = 0;
    Along bestAlong = Along::Stay;
    auto consider = [&](Lead lead, size_t leadCost, int from) {
        Along how;
        const size_t cost = leadCost + alongCost(glyphs, cells, from, column, how);
        if (cost < bestCost) {
            bestCost = cost;
            bestLead = lead;
            bestFrom = from;
            bestAlong = how;
        }
    };
    const int rows = std::abs(row - at.row);
    if (at.row == row) {
        consider(Lead::Return, 1, 1);
        if (at.column <= kColumns) consider(Lead::None, 0, at.column);
    } else if (at.row != 0) {
        if (row == at.row + 1 && row <= shownRows) consider(Lead::ReturnLineFeed, 2, 1);
        if (at.column <= kColumns) consider(row < at.row ? Lead::Up : Lead::Down, ansi::csiLength(rows), at.column);
    }
    switch (bestLead) {
    case Lead::Absolute: ansi::appendCursorTo(out, row, column); return;
    case Lead::None: break;
    case Lead::Return: out += '\r'; break;
    case Lead::ReturnLineFeed: out += "\r\n"; break;
    case Lead::Up: ansi::appendCsi(out, rows, 'A'); break;
    case Lead::Down: ansi::appendCsi(out, rows, 'B'); break;
    }
    appendAlong(out, glyphs, cells, bestFrom, column, bestAlong);
}

std::string ScreenRenderer::moveTo(Cursor at, int row, int column, const Row& cells, int shownRows,
                                   const Glyphs& glyphs) {
    std::string out;
    appendMove(out, at, row, column, cells, shownRows, glyphs);
    return out;
}

std::string ScreenRenderer::frame(const Frame& frame, int shownRows) {
    std::string out;
    appendFrame(out, frame, shownRows);
    return out;
}

void ScreenRenderer::appendFrame(std::string& out, const Frame& frame, int shownRows) {
    if (!valid_) {
        out += ansi::kHome;
        out += ansi::kEraseScreen;
        shadow_.fill(kBlankKeyRow);
        valid_ = true;
        at_ = {1, 1};
    }
    for (int r = 1; r <= shownRows; ++r) {
        const Row cells = keysOf(frame, r);
        Row& old = shadow_[static_cast<size_t>(r - 1)];
        if (cells == old) continue;
        size_t c = 0;
        while (c < kColumns) {
            if (cells[c] == old[c]) {
                ++c;
                continue;
            }
            size_t end = c;
            while (end + 1 < kColumns && cells[end + 1] != old[end + 1]) ++end;
            if (blankFrom(cells, c)) {
                // Only blanks from here on: erasing the rest of the row is
                // cheaper than writing more than three of them.
                size_t last = kColumns - 1;
                while (cells[last] == old[last]) --last;
                if (last - c + 1 > ansi::kEraseLineRight.size()) {
                    appendMove(out, at_, r, static_cast<int>(c) + 1, cells, shownRows, glyphs_);
                    out += ansi::kEraseLineRight;
                    at_ = {r, static_cast<int>(c) + 1};
                    break;
                }
            }
            appendMove(out, at_, r, static_cast<int>(c) + 1, cells, shownRows, glyphs_);
            appendCells(out, glyphs_, cellSpan(cells, static_cast<int>(c) + 1, static_cast<int>(end) + 1));
            at_ = {r, static_cast<int>(end) + 2};
            c = end + 1;
        }
        old = cells;
    }
    const int row = std::min(frame.cursorRow, shownRows);
    const int column = std::min(frame.cursorColumn, kColumns);
    if (at_.row != row || at_.column != column) {
        appendMove(out, at_, row, column, keysOf(frame, row), shownRows, glyphs_);
        at_ = {row, column};
    }
}

std::string ScreenRenderer::leave(const Frame& frame, int shownRows) {
    int lastUsed = 0;
    for (int r = 1; r <= shownRows; ++r)
        if (!blankFrom(keysOf(frame, r), 0)) lastUsed = r;
    int row = std::min(frame.cursorRow, shownRows);
    bool cursorRowFree = frame.cursorColumn == 1 && blankFrom(keysOf(frame, row), 0);
    int target = std::max(cursorRowFree ? row : row + 1, lastUsed + 1);
    if (target <= shownRows) return ansi::cursorTo(target, 1);
    return ansi::cursorTo(shownRows, 1) + "\r\n";
}
