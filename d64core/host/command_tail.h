// The command tail: the text a program reads from its command line, as
// typed and upper-cased.
#pragma once

#include <string_view>

#include "host/text.h"

// The command line after the program's name (which each program's entry is
// handed): leading blanks dropped, a..z upper-cased.
Text commandTail(std::string_view commandLine);
// The same, its letters as they were typed: the spelling a file name is
// looked for first.
Text typedTail(std::string_view commandLine);
