#include "program.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "key_input.h"
#include "locale_encoding.h"
#include "stream_host.h"
#include "terminal_host.h"
#include "write_all.h"

namespace {

std::string joinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

int runOn(ConsoleHost& host, std::string_view commandLine, ProgramEntry entry) {
    Console console(host);
    int status = kExitReport;
    try {
        status = entry(console, commandLine);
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

int printHelp(const ProgramInfo& program, const GlyphTable& glyphs) {
    // Plain text even on a terminal, and no keys read.
    int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        StreamHost host(none, STDOUT_FILENO, glyphs);
        runOn(host, program.helpCommandLine, program.entry);
    }
    ::close(none);
    writeAll(STDOUT_FILENO, std::string(program.helpNotes) + "More in the manual page: man " + program.name + "\n");
    return kExitSuccess;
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

int runOnTerminal(int argc, char** argv, const ProgramInfo& program) {
    openClosedStandardDescriptors();
    const GlyphTable& glyphs = GlyphTable::of(localeEncoding());
    if (argc == 2 && std::string_view(argv[1]) == "--help") return printHelp(program, glyphs);
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        writeAll(STDOUT_FILENO, std::string(program.name) + " (d64tools) " D64_VERSION "\n");
        return kExitSuccess;
    }
    installSignalHandlers();
    const std::string commandLine = joinArguments(argc, argv);
    if (::isatty(STDOUT_FILENO) == 1) {
        if (program.need == TerminalNeed::Screen && tooSmallForScreen(STDOUT_FILENO)) return kExitFailure;
        TerminalHost host(STDIN_FILENO, STDOUT_FILENO, glyphs);
        return runOn(host, commandLine, program.entry);
    }
    StreamHost host(STDIN_FILENO, STDOUT_FILENO, glyphs);
    return runOn(host, commandLine, program.entry);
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
