// tavik's entry: the viewer on the terminal or redirected streams.
#include "app/program.h"
#include "viewer.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, viewerProgram()); }
