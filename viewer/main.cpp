// tavik's entry: the viewer on the terminal or redirected streams.
#include "app/tool_main.h"
#include "viewer.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, viewerProgram()); }
