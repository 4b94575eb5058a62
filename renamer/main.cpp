// zanto's entry: the renamer on the terminal or redirected streams.
#include "app/tool_main.h"
#include "renamer.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, renamerProgram()); }
