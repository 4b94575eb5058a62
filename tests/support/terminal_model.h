// A terminal as the screen renderer's bytes leave it: an 80x25 grid of
// glyphs (each the UTF-8 text of one cell) and a cursor, moved by the few
// sequences the renderer writes (CSI A, B, C, D, H, K and 2J, CR and LF),
// with a row that wraps when a glyph is written behind its last column.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console_host.h"

class TerminalModel {
public:
    TerminalModel();
    // Applies bytes; false at a byte or sequence outside the set above.
    bool apply(std::string_view bytes);
    // Rows and columns are 1-based; the cursor's column is at most 80.
    const std::string& cell(int row, int column) const {
        return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return std::min(column_, kColumns); }

private:
    void put(std::string glyph);
    void lineFeed();
    bool sequence(std::string_view params, char final);

    std::array<std::array<std::string, kColumns>, kRows> cells_;
    int row_ = 1;
    int column_ = 1;  // 81: behind the last column, the next glyph wraps
};
