// A model terminal that applies the bytes a renderer writes.
#include "terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

const std::string kBlank = " ";

}  // namespace

TerminalModel::TerminalModel(int columns)
    : columns_(columns), cells_(kRows, std::vector<std::string>(static_cast<size_t>(columns), kBlank)) {}

// Moves down without touching the column. On the last row the grid scrolls instead: the top row is
// rotated to the end and blanked, and the cursor stays on that row.
void TerminalModel::lineFeed() {
    if (row_ < kRows) {
        ++row_;
        return;
    }
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().assign(static_cast<size_t>(columns_), kBlank);
}

void TerminalModel::put(std::string glyph) {
    // The wrap waits for the next glyph: at 80 columns, 80 glyphs leave column_ at 81 on the same
    // row, and the 81st goes to column 1 of the next.
    if (column_ > columns_) {
        column_ = 1;
        lineFeed();
    }
    cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(column_ - 1)] = std::move(glyph);
    ++column_;
}

bool TerminalModel::sequence(std::string_view params, char final) {
    int a = 0, b = 0;
    bool second = false;
    for (char c : params) {
        if (c == ';') {
            if (second) return false;
            second = true;
        } else if (c >= '0' && c <= '9') {
            (second ? b : a) = (second ? b : a) * 10 + (c - '0');
        } else {
            return false;
        }
    }
    // A missing or zero count means 1, so CSI A moves up one row.
    const int n = std::max(a, 1);
    // A waiting wrap is dropped by a cursor move: from 81, CSI D starts at 80 and ends at 79.
    const int column = std::min(column_, columns_);
    switch (final) {
    case 'A': row_ = std::max(row_ - n, 1), column_ = column; return !second;
    case 'B': row_ = std::min(row_ + n, kRows), column_ = column; return !second;
    case 'C': column_ = std::min(column + n, columns_); return !second;
    case 'D': column_ = std::max(column - n, 1); return !second;
    case 'H':
        row_ = std::clamp(std::max(a, 1), 1, kRows);
        column_ = std::clamp(std::max(b, 1), 1, columns_);
        return true;
    // Erases from the cursor to the row's end and leaves the cursor alone; only the form without
    // parameters is accepted.
    case 'K':
        for (int c = column; c <= columns_; ++c) cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(c - 1)] = kBlank;
        return params.empty();
    case 'J':
        for (auto& row : cells_) row.assign(static_cast<size_t>(columns_), kBlank);
        return params == "2";
    default: return false;
    }
}

// Stops at the first byte or sequence it refuses; what came before stays applied.
bool TerminalModel::apply(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return false;
            size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            // A sequence must be whole within one call, as no partial state is kept between calls.
            if (end >= bytes.size() || !sequence(bytes.substr(i + 2, end - i - 2), bytes[end])) return false;
            i = end + 1;
        } else if (c == '\r') {
            column_ = 1;
            ++i;
        } else if (c == '\n') {
            lineFeed();
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            return false;
        } else {
            // The lead byte gives the glyph's length: 0xe2 means three bytes for one cell.
            const size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
            if (i + length > bytes.size()) return false;
            put(std::string(bytes.substr(i, length)));
            i += length;
        }
    }
    return true;
}
