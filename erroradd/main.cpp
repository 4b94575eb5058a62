// flawmark's entry: the error adder on the terminal or redirected streams.
#include "erroradd.h"
#include "app/tool_main.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, errorAdderProgram()); }
