// flawmark's entry: the error adder on the terminal or redirected streams.
#include "erroradd.h"
#include "app/program.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, errorAdderProgram()); }
