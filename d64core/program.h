// The end of a program: the standard report of a run error that no handler
// took, and the entry wrapper that turns ends into exit statuses.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console.h"

// Where a program is, for the standard report: its own number and the step
// it is running, shown as "SSSS:TTTT".
struct ProgramLocation {
    uint16_t program = 0;
    uint16_t step = 0;
};

// The standard report: a line end, the message, " in ", "module ", the
// 8-character module name, " at address " and the location, a line end.
void standardReport(Console& console, const RunError& error, std::string_view module, ProgramLocation where);

// Runs body. endProgram (or a break) gives its status; a RunError that
// body lets through gives the standard report, the end-of-run prompt and
// status 255.
int runProgram(Console& console, std::string_view module, const ProgramLocation& where,
               const std::function<void()>& body);
