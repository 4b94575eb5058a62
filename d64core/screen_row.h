// What both renderers ask of a row of cells: which cells count as blank on
// a terminal, and a run of cells by 1-based columns.
#pragma once

#include <algorithm>
#include <span>

#include "console_host.h"

// A row as a cleared terminal shows it.
inline constexpr ScreenRow kBlankScreenRow = [] {
    ScreenRow row{};
    row.fill(32);
    return row;
}();

// Byte 0 shows as a blank, like byte 32.
inline bool isBlankCell(uint8_t b) { return b == 32 || b == 0; }

// Whether every cell from 0-based index `from` to the end is blank.
inline bool blankFrom(const ScreenRow& cells, size_t from) {
    return std::all_of(cells.begin() + static_cast<long>(from), cells.end(), isBlankCell);
}

// The cells of columns from..to (1-based, inclusive); empty when to < from.
inline std::span<const uint8_t> cellSpan(const ScreenRow& cells, int from, int to) {
    if (to < from) return {};
    return {cells.data() + (from - 1), static_cast<size_t>(to - from + 1)};
}
