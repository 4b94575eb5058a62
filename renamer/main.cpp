#include "program.h"
#include "renamer.h"

namespace {

constexpr char kHelpNotes[] =
    "Ctrl-Z suspends, fg resumes.\n"
    "Exit status: 0 for a rename or an abort, 1 after a failure message or when\n"
    "the input ends.\n";

}  // namespace

int main(int argc, char** argv) {
    return runOnTerminal(argc, argv, {"zanto", runRenamer, TerminalNeed::Lines, "/?", kHelpNotes});
}
