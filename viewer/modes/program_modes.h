// tavik --basic, --text and --disassemble: the files of one image as their
// owner reads them on the machine (a BASIC listing, PETSCII text, 6502
// code), chosen, named and reported as the other file modes do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/charsets.h"
#include "host/glyphs.h"
#include "app/options.h"
#include "disk/sector_source.h"

enum class ProgramView { Basic, Text, Disassembly };

struct ProgramRequest {
    ProgramView view = ProgramView::Basic;
    Charset charset = Charset::Petscii;
    std::vector<std::string> patterns;  // NAME patterns; none: the view's own kinds of file
    std::optional<uint16_t> start;      // Disassembly: where to start instead of the load address
};

// A piece of what a run writes, in the order it is written.
struct OutputPiece {
    bool error;  // to standard error, else to standard output
    std::string text;
};

struct ProgramsShown {
    std::vector<OutputPiece> parts;
    bool problems = false;  // a chain or a file's bytes show a problem (status 3)
    bool failed = false;    // a NAME matched no file, a start outside a file (status 1)
};

// The files that the request selects from an image's bytes (of a length
// that a format has), each file's lines ("NAME": before each when there
// are several, an empty line between), each followed by its problem lines
// on standard error; a line for each NAME that matched no file comes
// last. Error lines begin with prefix ("tavik: IMAGE: ").
ProgramsShown showPrograms(const ImageBytes& disk, const ProgramRequest& request, const Glyphs& glyphs,
                           std::string_view prefix);
// The same for bytes whose format is not known yet (tests, the fuzzer).
ProgramsShown showPrograms(std::span<const uint8_t> image, const ProgramRequest& request, const Glyphs& glyphs,
                           std::string_view prefix);

// The modes' entries: the image of the first operand, the other operands
// its NAME patterns; the exit status.
int basicImages(const Invocation& invocation, const Glyphs& glyphs);
int textImages(const Invocation& invocation, const Glyphs& glyphs);
int disassembleImages(const Invocation& invocation, const Glyphs& glyphs);

// An address as --start takes it: decimal, or hex after "$" or "0x";
// nothing when it is none or lies outside 0..65535.
std::optional<uint16_t> startAddressOf(std::string_view text);
// What is malformed about --start ("" when nothing is).
std::string checkStart(const Invocation& invocation);
