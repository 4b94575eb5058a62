#include "erroradd.h"
#include "terminal.h"

int main(int argc, char** argv) {
    return runOnTerminal(argc, argv, {"flawmark", runErrorAdder, TerminalNeed::Lines, ""});
}
