// Starting and ending a tool: the launcher (the options, --help,
// --version, the size check, the host for standard input and output), the
// standard report and the wrapper that turns ends into exit statuses.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "host/glyphs.h"
#include "app/options.h"

// A program's entry: runs on the console with the command line (the text
// after the program's name, its options taken out) and returns the exit
// status.
using ProgramEntry = int (*)(Console& console, const Invocation& invocation);

// What a program needs of a terminal: lines that scroll, or a full 80x24
// screen (refused, with status 1, on a smaller terminal).
enum class TerminalNeed { Lines, Screen };

struct ProgramInfo {
    const char* name;  // as on its manual page
    ProgramEntry entry;
    TerminalNeed need = TerminalNeed::Lines;
    // The command line whose run prints the program's usage or instructions.
    const char* helpCommandLine = "";
    // Lines that --help prints after those, before the manual page's name.
    const char* helpNotes = "";
    // The program's own options, besides --help and --version.
    std::span<const ProgramOption> options = {};
    // What else makes a command line malformed ("" when nothing does), in a
    // few words for the line on standard error.
    std::string (*checkOptions)(const Invocation&) = nullptr;
    // A mode that needs no console (a plain listing): its exit status, or
    // -1 when the program is to run as usual.
    int (*runWithoutConsole)(const Invocation&, const Glyphs&) = nullptr;
    // The words after the program's name in --help's example of "--";
    // "-- -old.d64" where this is empty.
    const char* endOfOptionsExample = "";
};

// The line that a malformed command line gets on standard error (without
// the line end): the program's name, what is wrong, and where help is.
std::string usageError(const ProgramInfo& program, std::string_view what);

// What the programs that change an image say of a G64 dump given them:
// "NAME is a G64 dump: write it out with tavik --to-d64 to change it."
std::string dumpRefusal(std::string_view name);

// Takes the options out of the command line (a malformed one: a line on
// standard error and status 2, nothing opened), builds the host for
// standard input and output, runs the program's entry on a console, shows
// the last screen and returns the exit status. Signals that end the process
// restore the terminal first. "--help" prints the usage and the options as
// plain text with a pointer to the manual page, "--version" one version
// line; neither touches a file. A write to standard output that fails ends
// the run at once with status 1 and one line on standard error:
// "PROGRAM: cannot write to standard output: REASON" ("cannot write the
// help", "cannot write the version" for those two).
int runOnTerminal(int argc, char** argv, const ProgramInfo& program);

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
