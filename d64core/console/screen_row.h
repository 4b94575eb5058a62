// What both renderers ask of a row of cells: each cell as its byte and its
// character set together, which cells count as blank on a terminal, and the
// glyphs of a run of cells by 1-based columns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "console/console_host.h"
#include "host/glyphs.h"

// A cell as the renderers compare and draw it: the byte in the low eight
// bits, its character set above.
using CellKey = uint16_t;
using KeyRow = std::array<CellKey, kColumns>;

inline KeyRow keysOf(const ScreenRow& cells, const SetRow& sets) {
    KeyRow keys;
    for (size_t i = 0; i < kColumns; ++i) keys[i] = static_cast<CellKey>(cells[i] | (sets[i] << 8));
    return keys;
}
inline KeyRow keysOf(const Frame& frame, int row) { return keysOf(frame.row(row), frame.setRow(row)); }

// A row as a cleared terminal shows it.
inline constexpr KeyRow kBlankKeyRow = [] {
    KeyRow row{};
    row.fill(32);
    return row;
}();

// Bytes 0 and 32 show as a blank in every character set.
inline bool isBlankCell(CellKey key) { return (key & 0xFF) == 32 || (key & 0xFF) == 0; }

// Whether every cell from 0-based index `from` to the end is blank.
inline bool blankFrom(const KeyRow& cells, size_t from) {
    return std::all_of(cells.begin() + static_cast<long>(from), cells.end(), isBlankCell);
}

// The cells of columns from..to (1-based, inclusive); empty when to < from.
inline std::span<const CellKey> cellSpan(const KeyRow& cells, int from, int to) {
    if (to < from) return {};
    return {cells.data() + (from - 1), static_cast<size_t>(to - from + 1)};
}

inline void appendCells(std::string& out, const Glyphs& glyphs, std::span<const CellKey> cells) {
    // Each glyph's 4 stored bytes go in at once; the string is then cut to
    // the bytes that count.
    size_t end = out.size();
    out.resize(end + 4 * cells.size());
    for (CellKey key : cells) end += glyphs.table(static_cast<uint8_t>(key >> 8)).copy(static_cast<uint8_t>(key), &out[end]);
    out.resize(end);
}

inline size_t cellLength(const Glyphs& glyphs, CellKey key) {
    return glyphs.length(static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8));
}
