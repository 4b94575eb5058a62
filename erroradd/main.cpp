#include "erroradd.h"
#include "program.h"

namespace {

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes.\n"
    "Exit status: 0 when done or aborted, 1 after a failure message or when the\n"
    "input ends, 255 after the standard report.\n";

}  // namespace

int main(int argc, char** argv) {
    return runOnTerminal(argc, argv, {"flawmark", runErrorAdder, TerminalNeed::Lines, "", kHelpNotes});
}
