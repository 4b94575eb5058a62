// Rows of the 80-column screen as tests expect them: padded texts, the blank
// row, the rule, and a row built from texts at their columns.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_host.h"

const std::string kBlankRow(kColumns, ' ');
const std::string kRule(kColumns, '\xc4');

// The text followed by blanks to the width of a row.
std::string padded(std::string_view text);
// A row of 80 blanks with each text placed at its 1-based column.
std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces);
