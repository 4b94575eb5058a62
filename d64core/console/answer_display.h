// How a typed answer stands on the screen model while it is edited: drawn
// behind its prompt, over whole rows below it as it grows, blanked where a
// longer one stood before, with the cursor at the edit position.
#pragma once

#include <cstddef>
#include <functional>

#include "console/console.h"
#include "console/line_editor.h"
#include "host/text.h"

class AnswerDisplay {
public:
    // The answer starts at the frame's cursor. `scrollArea` moves the
    // scrolling area (rows 1..24) up one row, as the console scrolls it.
    AnswerDisplay(Frame& frame, std::function<void()> scrollArea);

    // The answer as it is edited, and the frame's note of it for the hosts.
    void show(const LineEditor& answer);
    // The answer with the cursor behind it, no longer being typed; the
    // caller hands its bytes to the stream.
    void close(const LineEditor& answer);

private:
    void draw(const Text& line, size_t editPos);
    void cellOf(size_t i, int& row, int& column) const;
    void makeRows(int rows);

    Frame& frame_;
    std::function<void()> scrollArea_;
    // The cell of the answer's first byte, the rows it has below that one,
    // and how many of its bytes the screen shows.
    int row_;
    int column_;
    int rowsBelow_ = 0;
    size_t shown_ = 0;
};
