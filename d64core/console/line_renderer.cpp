// Stream mode: model rows drawn as terminal lines with relative moves,
// wrapped at the terminal's width.
#include "console/line_renderer.h"

#include <algorithm>
#include <utility>

#include "console/ansi.h"

namespace {

bool blankRow(const KeyRow& cells) { return blankFrom(cells, 0); }

}  // namespace

std::pair<long, long> LineRenderer::answerLines(const Frame& frame) const {
    if (!frame.answer) return {0, 0};
    const long head = frame.answer->row + scrolls_;
    return {head, head + std::max(frame.answer->cellsToEnd() - 1, 0) / kColumns};
}

long LineRenderer::headOf(long line) const {
    auto it = joined_.find(line);
    return it == joined_.end() ? line : it->second;
}

int LineRenderer::rowsOf(long head) const {
    auto it = reach_.find(head);
    return (it == reach_.end() ? 0 : it->second) / width_ + 1;
}

long LineRenderer::rowsBetween(long from, long to) const {
    long rows = 0;
    for (long line = from; line < to; ++line)
        if (headOf(line) == line) rows += rowsOf(line);
    return rows;
}

void LineRenderer::reach(long head, int offset) {
    int& r = reach_[head];
    r = std::max(r, offset);
}

CellKey LineRenderer::cellAt(const Frame& frame, Place at) const {
    const long line = at.head + at.offset / kColumns;
    const long r = line - scrolls_;
    if (headOf(line) != at.head || r < 1 || r > kRows) return kBlankKeyRow[0];
    return keysOf(frame, static_cast<int>(r))[static_cast<size_t>(at.offset % kColumns)];
}

bool LineRenderer::blankFrom(const Frame& frame, Place at) const {
    const int shownRows = frame.labelsShown ? kScrollRows : kRows;
    const long start = at.head + at.offset / kColumns;
    for (long line = start;; ++line) {
        const long r = line - scrolls_;
        if (headOf(line) != at.head || r < 1 || r > shownRows) return true;
        const size_t from = line == start ? static_cast<size_t>(at.offset % kColumns) : 0;
        if (!::blankFrom(keysOf(frame, static_cast<int>(r)), from)) return false;
    }
}

void LineRenderer::moveTo(std::string& out, Place to, const Frame* frame, bool forWriting) {
    const int w = width_;
    if (frame && to.head == termHead_ && columnKnown_ && !pending_ && to.offset > termOffset_ &&
        to.offset - termOffset_ <= 3) {
        // A few cells are cheaper to write again than to skip; where they
        // cross the end of a row the terminal wraps it itself.
        while (termOffset_ < to.offset) {
            const CellKey cell = cellAt(*frame, {to.head, termOffset_});
            write(out, {&cell, 1});
        }
    }
    if (pending_ && to.head == termHead_ && to.offset == termOffset_) {
        // Behind a row just filled, the next cell goes to the next row
        // anyway. For the cursor alone that cell is written too, and the
        // cursor goes back onto it: the terminal wraps the row itself (a
        // line end would break the line in two).
        if (forWriting || !frame) return;
        const CellKey cell = cellAt(*frame, to);
        appendCells(out, glyphs_, {&cell, 1});
        out += ansi::cursorBack(1);
        pending_ = false;
        reach(to.head, to.offset);
        return;
    }
    const int fromRow = pending_ ? (termOffset_ - 1) / w : termOffset_ / w;
    const long down = (to.head >= termHead_ ? rowsBetween(termHead_, to.head) : -rowsBetween(to.head, termHead_)) +
                      to.offset / w - fromRow;
    int column = pending_ ? w : termOffset_ % w + 1;
    const int toColumn = to.offset % w + 1;
    bool known = columnKnown_ && !pending_;
    if (down == 0 && known && column == toColumn) {
        termHead_ = to.head;
        termOffset_ = to.offset;
        reach(to.head, to.offset);
        return;
    }
    if (down < 0) {
        out += ansi::cursorUp(static_cast<int>(-down));
    } else if (down > 0) {
        // A line end at the bottom of the terminal scrolls it, as a line
        // end of the model did.
        for (long i = 0; i < down; ++i) out += "\r\n";
        column = 1;
        known = true;
    }
    if (!known || column != toColumn) {
        if (frame && known && toColumn > column && toColumn - column <= 3) {
            // A few unchanged cells are cheaper to write again than to skip.
            for (int o = to.offset - (toColumn - column); o < to.offset; ++o) {
                const CellKey cell = cellAt(*frame, {to.head, o});
                appendCells(out, glyphs_, {&cell, 1});
            }
        } else {
            if (!known || toColumn < column) {
                out += '\r';
                column = 1;
            }
            if (toColumn > column) out += ansi::cursorForward(toColumn - column);
        }
    }
    termHead_ = to.head;
    termOffset_ = to.offset;
    pending_ = false;
    columnKnown_ = true;
    reach(to.head, to.offset);
}

void LineRenderer::write(std::string& out, std::span<const CellKey> cells) {
    if (cells.empty()) return;
    appendCells(out, glyphs_, cells);
    termOffset_ += static_cast<int>(cells.size());
    pending_ = termOffset_ % width_ == 0;
    reach(termHead_, pending_ ? termOffset_ - 1 : termOffset_);
}

void LineRenderer::eraseFrom(std::string& out, Place from, const Frame& frame) {
    const int lastRow = rowsOf(from.head) - 1;
    for (int row = from.offset / width_; row <= lastRow; ++row) {
        moveTo(out, {from.head, std::max(from.offset, row * width_)}, &frame, false);
        out += ansi::kEraseLineRight;
    }
}

void LineRenderer::settleLastLine() {
    // Only the last line with text, and with the cursor on it: its rows can
    // shrink to its text and the cursor without moving anything below.
    auto last = std::find_if(shadow_.rbegin(), shadow_.rend(), [](const auto& line) { return !blankRow(line.second); });
    const long head = last == shadow_.rend() ? termHead_ : headOf(last->first);
    if (head != termHead_) return;
    int end = pending_ ? termOffset_ - 1 : termOffset_;
    for (auto it = shadow_.lower_bound(head); it != shadow_.end() && headOf(it->first) == head; ++it)
        for (int c = kColumns; c > 0; --c)
            if (!isBlankCell(it->second[static_cast<size_t>(c - 1)])) {
                end = std::max(end, static_cast<int>(it->first - head) * kColumns + c - 1);
                break;
            }
    reach_[head] = end;
}

std::string LineRenderer::frame(const Frame& frame) {
    std::string out;
    scrolls_ = frame.scrolls;
    // Lines that scrolled away, but the start of a line still shown.
    long keep = std::min(scrolls_ + 1, termHead_);
    for (const auto& [line, head] : joined_)
        if (line > scrolls_) keep = std::min(keep, head);
    shadow_.erase(shadow_.begin(), shadow_.lower_bound(scrolls_ + 1));
    joined_.erase(joined_.begin(), joined_.lower_bound(keep));
    reach_.erase(reach_.begin(), reach_.lower_bound(keep));

    // The rows of the answer go on from its first; a row that went on from
    // one and shows nothing now is a line of its own again.
    const auto [answerHead, answerLast] = answerLines(frame);
    for (auto it = joined_.begin(); it != joined_.end();) {
        const bool inAnswer = frame.answer && it->second == answerHead && it->first <= answerLast;
        auto shown = shadow_.find(it->first);
        if (!inAnswer && (shown == shadow_.end() || blankRow(shown->second))) it = joined_.erase(it);
        else ++it;
    }
    if (frame.answer) {
        joined_.erase(answerHead);
        for (long line = answerHead + 1; line <= answerLast; ++line) joined_[line] = answerHead;
    }

    const int shownRows = frame.labelsShown ? kScrollRows : kRows;
    for (int r = 1; r <= shownRows; ++r) {
        const long line = r + scrolls_;
        const KeyRow cells = keysOf(frame, r);
        auto it = shadow_.find(line);
        const KeyRow& old = it == shadow_.end() ? kBlankKeyRow : it->second;
        size_t first = 0;
        while (first < kColumns && cells[first] == old[first]) ++first;
        if (first == kColumns) continue;
        size_t last = kColumns - 1;
        while (cells[last] == old[last]) --last;
        const Place at = placeOf(line, static_cast<int>(first) + 1);
        if (::blankFrom(cells, first) && blankFrom(frame, at)) {
            eraseFrom(out, at, frame);
        } else {
            moveTo(out, at, &frame, true);
            write(out, cellSpan(cells, static_cast<int>(first) + 1, static_cast<int>(last) + 1));
        }
        shadow_[line] = cells;
    }
    moveTo(out, placeOf(frame.cursorRow + scrolls_, std::min(frame.cursorColumn, kColumns)), &frame, false);
    settleLastLine();
    return out;
}

std::string LineRenderer::leave(const Frame& frame) {
    // Below every row of the cursor's line, unless it is a fresh one.
    const int row = pending_ ? (termOffset_ - 1) / width_ : termOffset_ / width_;
    const int below = std::max(rowsOf(termHead_) - 1 - row, 0);
    bool text = false;
    for (long line = termHead_; line == termHead_ || headOf(line) == termHead_; ++line) {
        auto it = shadow_.find(line);
        if (it == shadow_.end()) break;
        text = text || !blankRow(it->second);
    }
    std::string out;
    for (int i = 0; i < below; ++i) out += "\r\n";
    if (below > 0 || text || frame.cursorColumn > 1) out += "\r\n";
    return out;
}

std::string LineRenderer::rewriteCursorLine(const Frame& frame, std::string out) {
    scrolls_ = frame.scrolls;
    const auto [answerHead, answerLast] = answerLines(frame);
    const int first = frame.answer ? static_cast<int>(answerHead - scrolls_) : frame.cursorRow;
    const int last = frame.answer ? std::max(static_cast<int>(answerLast - scrolls_), frame.cursorRow) : frame.cursorRow;
    // Rows above stay where the terminal scrolled them; they are not drawn
    // again.
    shadow_.clear();
    joined_.clear();
    reach_.clear();
    for (int r = 1; r < first; ++r) shadow_[r + scrolls_] = keysOf(frame, r);
    const long head = first + scrolls_;
    for (int r = first + 1; r <= last; ++r) joined_[r + scrolls_] = head;

    termHead_ = head;
    termOffset_ = 0;
    pending_ = false;
    columnKnown_ = true;
    out += '\r';
    out += ansi::kEraseLineRight;
    for (int r = first; r <= last; ++r) {
        const KeyRow cells = keysOf(frame, r);
        int end = kColumns;
        if (r == last) {
            while (end > 0 && isBlankCell(cells[static_cast<size_t>(end - 1)])) --end;
            if (r == frame.cursorRow) end = std::max(end, std::min(frame.cursorColumn, kColumns + 1) - 1);
        }
        write(out, cellSpan(cells, 1, end));
        shadow_[r + scrolls_] = cells;
    }
    // What a longer text showed behind the end, on a row of its own.
    if (rowsOf(head) > 1 && !pending_) out += ansi::kEraseLineRight;
    moveTo(out, placeOf(frame.cursorRow + scrolls_, std::min(frame.cursorColumn, kColumns)), &frame, false);
    return out;
}

std::string LineRenderer::resume(const Frame& frame) { return rewriteCursorLine(frame, {}); }

std::string LineRenderer::resize(const Frame& frame, int width) {
    if (width == width_) return {};
    if (!frame.answer) {
        setWidth(width);
        // The rows already written stay as the terminal puts them; the
        // column is found again at the next move.
        pending_ = false;
        columnKnown_ = false;
        return {};
    }
    // The fresh line goes below every row the answer may now take: as many
    // as a terminal that keeps its rows leaves below the cursor, or as one
    // that reflows the line at the new width does.
    const int behind = pending_ ? termOffset_ - 1 : termOffset_;
    const int kept = rowsOf(termHead_) - 1 - behind / width_;
    setWidth(width);
    const int reflowed = rowsOf(termHead_) - 1 - behind / width_;
    std::string out;
    for (int i = std::max({kept, reflowed, 0}); i >= 0; --i) out += "\r\n";
    return rewriteCursorLine(frame, std::move(out));
}
