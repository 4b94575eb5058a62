// zanto's entry: the renamer on the terminal or redirected streams.
#include "app/program.h"
#include "renamer.h"

int main(int argc, char** argv) { return runOnTerminal(argc, argv, renamerProgram()); }
