// A program's start (options, --help, --version, descriptors, the host for
// standard input and output), the standard report and the exit status.
#include "program.h"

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

#include "key_input.h"
#include "locale_encoding.h"
#include "stream_host.h"
#include "terminal_host.h"
#include "write_all.h"

namespace {

int runOn(ConsoleHost& host, const Invocation& invocation, ProgramEntry entry) {
    Console console(host);
    int status = kExitReport;
    try {
        status = entry(console, invocation);
    } catch (const ProgramEnd& end) {
        status = end.status;  // the output went away under the entry's handler
    } catch (const std::exception& e) {
        // Not a run error of the program: a fault of this system itself.
        status = kExitReport;
        writeAll(STDERR_FILENO, std::string("internal error: ") + e.what() + "\n");
    }
    try {
        console.finish();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    return status;
}

// The text on standard output; where it cannot be written (a full disk, a
// closed output whose signal is ignored), a line on standard error and
// status 1, as for any failure.
int writtenOrReported(const ProgramInfo& program, std::string_view text, std::string_view what) {
    if (writeAll(STDOUT_FILENO, text)) return kExitSuccess;
    const int error = errno;
    writeAll(STDERR_FILENO, std::string(program.name) + ": cannot write " + std::string(what) + ": " +
                                std::strerror(error) + "\n");
    return kExitFailure;
}

int printHelp(const ProgramInfo& program, const Glyphs& glyphs) {
    // Plain text even on a terminal, and no keys read.
    int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        StreamHost host(none, STDOUT_FILENO, glyphs);
        runOn(host, program.helpCommandLine, program.entry);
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
    text += std::string(program.helpNotes) + "More in the manual page: man " + program.name + "\n";
    return writtenOrReported(program, text, "the help");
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

int runOnTerminal(int argc, char** argv, const ProgramInfo& program) {
    openClosedStandardDescriptors();
    const Glyphs& glyphs = Glyphs::of(localeEncoding());
    Invocation invocation;
    std::string malformed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), program.options, invocation);
    if (malformed.empty() && invocation.has("help")) return printHelp(program, glyphs);
    if (malformed.empty() && invocation.has("version"))
        return writtenOrReported(program, std::string(program.name) + " (d64tools) " D64_VERSION "\n", "the version");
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
