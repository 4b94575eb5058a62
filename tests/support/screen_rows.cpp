// Rows of the screen model as texts for the tests.
#include "screen_rows.h"

std::string padded(std::string_view text) {
    std::string row(text);
    row.resize(kColumns, ' ');
    return row;
}

std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string row = kBlankRow;
    for (const auto& [column, text] : pieces) row.replace(static_cast<size_t>(column - 1), text.size(), text);
    return row;
}
