// One run of a program's entry through a scripted console: typed keys in,
// what a redirected output would receive out.
#pragma once

#include <string>

#include "program.h"

struct ProgramRun {
    int status;
    std::string out;  // the stream text, '\n' line ends
    int beeps;
};

// Each byte of keys is one key press; the input ends after the last.
ProgramRun runWithKeys(ProgramEntry entry, const std::string& commandLine, const std::string& keys);
