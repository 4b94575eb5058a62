#include "renamer.h"
#include "terminal.h"

int main(int argc, char** argv) {
    return runOnTerminal(argc, argv, {"zanto", runRenamer, TerminalNeed::Lines, "/?"});
}
