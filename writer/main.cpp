// lodek's entry: the writer's commands on the command line.
#include "lodek.h"
#include "program.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, lodekProgram()); }
