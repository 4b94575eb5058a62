#include "erroradd.h"
#include "program.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, errorAdderProgram()); }
