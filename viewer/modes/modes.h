// The viewer's non-interactive modes as a table: each one's option, the
// images it takes, the options that go with it alone, and its entry. None
// of them reads a key or draws a screen.
#pragma once

#include <span>
#include <string>

#include "host/glyphs.h"
#include "app/options.h"

struct PlainMode {
    const char* option;  // its long option, which chooses it
    // The operands it takes: images, or one image and then NAME patterns
    // of its files.
    enum Images { OneOrMore, OneWithNames } images;
    // What it runs: the exit status.
    int (*run)(const Invocation& invocation, const Glyphs& glyphs);
    // Options that are the mode's own (a malformed line without it).
    std::span<const char* const> ownOptions = {};
    // What else makes a command line malformed for the mode ("" for
    // nothing), in a few words.
    std::string (*check)(const Invocation& invocation) = nullptr;
};

// What makes the command line malformed as the modes see it ("" when
// nothing does): two different modes, a mode without an image, an empty
// image name, an option of a mode without it, several images without a
// mode that takes them.
std::string checkModes(const Invocation& invocation);

// Runs the mode the command line chooses: its exit status; -1 when it
// chooses none and the viewer is to run (an archive that gives the viewer
// no one image is refused here, before its screen).
int runPlainMode(const Invocation& invocation, const Glyphs& glyphs);
