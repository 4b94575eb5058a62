// A tool's start (options, --help, --version, descriptors, the host for
// standard input and output), the standard report and the exit status.
#include "app/tool_main.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/key_input.h"
#include "host/locale_encoding.h"
#include "console/stream_host.h"
#include "console/terminal_host.h"
#include "host/write_all.h"

namespace {

// A failed write to standard output (OutputFailed) goes through: it ends
// the program, whatever the entry was doing.

// A fault of this system itself, not a run error of the program (memory
// that runs out, std::bad_alloc, among them): "internal error: WHAT" on
// standard error, written without taking more memory.
void reportInternalError(const std::exception& e) {
    writeAll(STDERR_FILENO, "internal error: ");
    writeAll(STDERR_FILENO, e.what());
    writeAll(STDERR_FILENO, "\n");
}

int runOn(ConsoleHost& host, const Invocation& invocation, ProgramEntry entry) {
    Console console(host);
    int status = kExitReport;
    try {
        status = entry(console, invocation);
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& e) {
        status = kExitReport;
        reportInternalError(e);
    }
    console.finish();
    return status;
}

// The status of run; where a write to standard output fails in it (a full
// disk, a closed output whose signal is ignored), the run stops there with
// one line on standard error ("cannot write WHAT: REASON") and status 1, as
// for any failure.
template <typename Run>
int reportingFailedOutput(const ProgramInfo& program, std::string_view what, Run&& run) {
    try {
        return run();
    } catch (const OutputFailed& failed) {
        writeAll(STDERR_FILENO, std::string(program.name) + ": cannot write " + std::string(what) + ": " +
                                    std::strerror(failed.error) + "\n");
        return kExitFailure;
    }
}

void printHelp(const ProgramInfo& program, const Glyphs& glyphs) {
    // Plain text even on a terminal, and no keys read.
    int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    try {
        StreamHost host(none, STDOUT_FILENO, glyphs);
        runOn(host, program.helpCommandLine, program.entry);
    } catch (const OutputFailed&) {
        ::close(none);
        throw;
    }
    ::close(none);
    std::string text = "Options:\n";
    std::vector<ProgramOption> options(program.options.begin(), program.options.end());
    options.push_back(kHelpOption);
    options.push_back(kVersionOption);
    for (const ProgramOption& option : options) {
        std::string left = option.shortName ? std::string("  -") + option.shortName + ", --" : std::string("      --");
        left += option.name;
        if (option.valueName)
            left += (option.implicitValue ? "[=" + std::string(option.valueName) + "]" : " " + std::string(option.valueName));
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + option.help + "\n";
        if (option.example) text += std::string(24, ' ') + "e.g. " + option.example + "\n";
    }
    text += std::string("      --                ends the options, for a name that begins with \"-\"\n") +
            std::string(24, ' ') + "e.g. " + program.name + " " +
            (*program.endOfOptionsExample ? program.endOfOptionsExample : "-- -old.d64") + "\n";
    text += std::string(program.helpNotes) +
            "A failed write to standard output ends the run: status 1 and a line on\n"
            "standard error (\"" + program.name + ": cannot write to standard output: REASON\").\n" +
            "More in the manual page: man " + program.name + "\n";
    writeOutput(text);
}

// A descriptor 0, 1 or 2 that the caller closed is opened on /dev/null, so
// that no file the program opens (an image) can take its number.
void openClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// The viewer's screen needs 80 columns and 24 rows; say so on a smaller
// terminal rather than draw a broken screen.
bool tooSmallForScreen(int fd) {
    struct winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
    if (ws.ws_col >= kColumns && ws.ws_row >= kScrollRows) return false;
    writeAll(STDERR_FILENO, "The terminal is too small: " + std::to_string(ws.ws_col) + " columns and " +
                                std::to_string(ws.ws_row) + " rows; 80 columns and 24 rows are needed.\n");
    return true;
}

std::string hex4(uint16_t v) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

std::string usageError(const ProgramInfo& program, std::string_view what) {
    return std::string(program.name) + ": " + std::string(what) + " (see " + program.name + " --help)";
}

namespace {

int startProgram(int argc, char** argv, const ProgramInfo& program) {
    openClosedStandardDescriptors();
    const Glyphs& glyphs = Glyphs::of(localeEncoding());
    Invocation invocation;
    std::string malformed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), program.options, invocation);
    if (malformed.empty() && invocation.has("help"))
        return reportingFailedOutput(program, "the help", [&] {
            printHelp(program, glyphs);
            return kExitSuccess;
        });
    if (malformed.empty() && invocation.has("version"))
        return reportingFailedOutput(program, "the version", [&] {
            writeOutput(std::string(program.name) + " (d64tools) " D64_VERSION "\n");
            return kExitSuccess;
        });
    if (malformed.empty() && program.checkOptions) malformed = program.checkOptions(invocation);
    if (!malformed.empty()) {
        writeAll(STDERR_FILENO, usageError(program, malformed) + "\n");
        return kExitUsage;
    }
    if (program.runWithoutConsole) {
        const int status = program.runWithoutConsole(invocation, glyphs);
        if (status >= 0) return status;
    }
    installSignalHandlers();
    if (::isatty(STDOUT_FILENO) == 1) {
        if (program.need == TerminalNeed::Screen && tooSmallForScreen(STDOUT_FILENO)) return kExitFailure;
        TerminalHost host(STDIN_FILENO, STDOUT_FILENO, glyphs);
        return runOn(host, invocation, program.entry);
    }
    StreamHost host(STDIN_FILENO, STDOUT_FILENO, glyphs);
    return runOn(host, invocation, program.entry);
}

}  // namespace

int runOnTerminal(int argc, char** argv, const ProgramInfo& program) {
    // Whatever the program does, a fault that escapes it (memory that runs
    // out in a mode without a console, or while the options are read) ends
    // with the internal error's report, the terminal restored first, and
    // never with an abort.
    try {
        return reportingFailedOutput(program, "to standard output",
                                     [&] { return startProgram(argc, argv, program); });
    } catch (const std::exception& e) {
        reportInternalError(e);
        return kExitReport;
    }
}

void standardReport(Console& console, const RunError& error, std::string_view module, ProgramLocation where) {
    std::string name(module.substr(0, 8));
    name.resize(8, ' ');
    console.teletypeNewLine();
    console.teletype(error.message());
    console.teletype(" in ");
    console.teletype("module ");
    console.teletype(name);
    console.teletype(" at address ");
    console.teletype(hex4(where.program) + ":" + hex4(where.step));
    console.teletypeNewLine();
}

int runProgram(Console& console, std::string_view module, const ProgramLocation& where,
               const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const RunError& error) {
            standardReport(console, error, module, where);
            console.endOfRunPrompt();
            return kExitReport;
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return kExitSuccess;
}

std::string dumpRefusal(std::string_view name) {
    return std::string(name) + " is a G64 dump: write it out with tavik --to-d64 to change it.";
}
