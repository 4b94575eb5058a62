// One run of a program's entry through a scripted console: typed keys in,
// what a redirected output would receive out.
#pragma once

#include <functional>
#include <string>

#include "app/tool_main.h"

struct ProgramRun {
    int status;
    std::string out;  // the stream text, '\n' line ends
    int beeps;
};

// Each byte of keys is one key press; the input ends after the last. The
// action, when given, runs just before key number beforeKey (0-based) is read.
ProgramRun runWithKeys(ProgramEntry entry, const std::string& commandLine, const std::string& keys,
                       std::function<void()> action = {}, size_t beforeKey = 0);
