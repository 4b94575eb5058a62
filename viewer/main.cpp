#include "program.h"
#include "viewer.h"

namespace {

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes. A terminal smaller than 80x24 shows\n"
    "\"Terminal too small: 80x24 needed\" until it is large enough.\n"
    "Exit status: 0 for a quit, 1 after a failure message or when the input ends.\n";

}  // namespace

int main(int argc, char** argv) {
    return runOnTerminal(argc, argv, {"tavik", runViewer, TerminalNeed::Screen, "", kHelpNotes});
}
