// lodek's entry: the writer's commands on the command line.
#include "lodek.h"
#include "app/tool_main.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, lodekProgram()); }
