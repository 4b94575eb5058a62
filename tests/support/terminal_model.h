// A terminal as the renderers' bytes leave it: a grid of glyphs (each the
// UTF-8 text of one cell), 25 rows of 80 columns or of another width, and a
// cursor, moved by the few sequences the renderers write (CSI A, B, C, D,
// H, K and 2J, CR and LF), with a row that wraps when a glyph is written
// behind its last column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console_host.h"

class TerminalModel {
public:
    explicit TerminalModel(int columns = kColumns);
    // Applies bytes; false at a byte or sequence outside the set above.
    bool apply(std::string_view bytes);
    // Rows and columns are 1-based; the cursor's column is at most 80.
    const std::string& cell(int row, int column) const {
        return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return std::min(column_, columns_); }
    int columns() const { return columns_; }

private:
    void put(std::string glyph);
    void lineFeed();
    bool sequence(std::string_view params, char final);

    int columns_;
    std::vector<std::vector<std::string>> cells_;
    int row_ = 1;
    int column_ = 1;  // behind the last column: the next glyph wraps
};
