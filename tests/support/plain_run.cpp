// tavik's plain modes with their standard streams caught in files.
#include "plain_run.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/exit_status.h"
#include "host/glyphs.h"
#include "lodek.h"
#include "modes/modes.h"
#include "app/options.h"
#include "temp_files.h"
#include "viewer.h"

namespace {

// Standard output or error into a file while it lives.
class CaughtStream {
public:
    // The copy of fd must be taken before dup2 points fd at the file, since it is the only way
    // back to the original stream.
    CaughtStream(int fd, std::string path) : fd_(fd), path_(std::move(path)), saved_(::dup(fd)) {
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, fd_);
        ::close(file);
    }
    ~CaughtStream() { release(); }
    // Ends the catching first, so whatever is written to fd after this call no longer reaches the
    // file.
    std::string text() {
        release();
        return readFile(path_);
    }

private:
    void release() {
        if (saved_ < 0) return;
        ::dup2(saved_, fd_);
        ::close(saved_);
        // Marks the stream as restored, so the destructor does nothing after text().
        saved_ = -1;
    }
    int fd_;
    std::string path_;
    int saved_;
};

// The program's options taken out of args and checked, then run with its
// standard streams caught.
PlainRun runCaught(const std::vector<std::string>& args, const ProgramInfo& program) {
    PlainRun run;
    Invocation invocation;
    std::string malformed = parseOptions(args, program.options, invocation);
    if (malformed.empty()) malformed = program.checkOptions(invocation);
    if (!malformed.empty()) return {kExitUsage, "", malformed};
    TempDir dir("d64plain");
    CaughtStream out(STDOUT_FILENO, dir.file("out")), err(STDERR_FILENO, dir.file("err"));
    run.status = program.runWithoutConsole(invocation, Glyphs::of(TextEncoding::Utf8));
    run.out = out.text();
    run.err = err.text();
    return run;
}

}  // namespace

PlainRun runTavik(const std::vector<std::string>& args) { return runCaught(args, viewerProgram()); }

PlainRun runLodekCommand(const std::vector<std::string>& args) { return runCaught(args, lodekProgram()); }
