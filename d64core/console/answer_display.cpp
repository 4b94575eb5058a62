#include "console/answer_display.h"

#include <algorithm>
#include <utility>

AnswerDisplay::AnswerDisplay(Frame& frame, std::function<void()> scrollArea)
    : frame_(frame), scrollArea_(std::move(scrollArea)), row_(frame.cursorRow), column_(frame.cursorColumn) {}

void AnswerDisplay::show(const LineEditor& answer) {
    draw(answer.text(), answer.cursor());
    // A line begun on row 25 does not go on in the row below it.
    if (row_ == kRows) frame_.answer.reset();
    else frame_.answer = ShownAnswer{answer, row_, column_};
}

void AnswerDisplay::close(const LineEditor& answer) {
    draw(answer.text(), answer.text().size());
    frame_.answer.reset();
}

// The cell of byte i of the answer. The answer starts behind the prompt and
// goes on over whole rows below it; one begun on row 25 goes on in the rows
// that its wraps scrolled up into the bottom of the scrolling area.
void AnswerDisplay::cellOf(size_t i, int& row, int& column) const {
    long offset = column_ - 1 + static_cast<long>(i);
    int k = static_cast<int>(offset / kColumns);
    column = static_cast<int>(offset % kColumns) + 1;
    if (k == 0) row = row_;
    else if (row_ == kRows) row = kScrollRows - (rowsBelow_ - k);
    else row = row_ + k;
}

// Makes room for `rows` rows below the answer's first one, scrolling where
// the screen ends.
void AnswerDisplay::makeRows(int rows) {
    while (rowsBelow_ < rows) {
        if (row_ == kRows) {
            scrollArea_();
        } else if (row_ + rowsBelow_ + 1 > kScrollRows) {
            scrollArea_();
            --row_;
        }
        ++rowsBelow_;
    }
}

// Draws the answer from its start, blanks what a longer one showed before,
// and leaves the cursor at the edit position. The answer's cells are shown
// in code page 437 (character set 0).
void AnswerDisplay::draw(const Text& line, size_t editPos) {
    // The rows below the first that the prompt and the answer fill now.
    const int textRows = line.empty() ? 0 : static_cast<int>((column_ - 1 + static_cast<long>(line.size()) - 1) / kColumns);
    makeRows(textRows);
    int r, c;
    for (size_t i = 0; i < std::max(line.size(), shown_); ++i) {
        cellOf(i, r, c);
        const auto at = static_cast<size_t>(c - 1);
        frame_.cells[static_cast<size_t>(r - 1)][at] = i < line.size() ? static_cast<uint8_t>(line[i]) : kBlank;
        frame_.sets[static_cast<size_t>(r - 1)][at] = 0;
    }
    shown_ = line.size();
    if (editPos < line.size()) {
        cellOf(editPos, frame_.cursorRow, frame_.cursorColumn);
    } else if (line.empty()) {
        frame_.cursorRow = row_;
        frame_.cursorColumn = column_;
    } else {
        cellOf(line.size() - 1, frame_.cursorRow, frame_.cursorColumn);
        ++frame_.cursorColumn;
    }
}
