// The viewer's plain-text modes (--list, --map): lines of disk bytes and
// text, and one run over the images named, with their separators, the line
// on standard error for an image that cannot be read, and the exit status.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charsets.h"
#include "glyphs.h"
#include "opened_image.h"
#include "options.h"
#include "text.h"

// A line of bytes, each with the character set it is shown in.
struct PlainLine {
    Text text;
    std::string sets;
    PlainLine& add(std::string_view bytes, Charset charset = Charset::Cp437) {
        text += bytes;
        sets.append(bytes.size(), static_cast<char>(charset));
        return *this;
    }
    PlainLine& add(const PlainLine& other) {
        text += other.text;
        sets += other.sets;
        return *this;
    }
};

// The line's glyphs without the blanks that end it (a blank is a blank in
// whatever set it is shown).
std::string plainLineText(const Glyphs& glyphs, const PlainLine& line);
// The same, and a line end.
void appendPlainLine(std::string& out, const Glyphs& glyphs, const PlainLine& line);

// An image named on the command line, found and checked as the viewer
// finds and checks its argument: of a length the viewer takes (its layout),
// and open for reading.
struct NamedImage {
    std::string path;
    int32_t length;
    ImageLayout layout;
    BinaryFile& file;
    // The name as given (or, below a folder named with -r, the path found).
    std::string name = {};
};

// The image's bytes, from one read into buffer (kept from one image to the
// next: a run over many images reads them all into the same memory).
std::span<const uint8_t> wholeImage(NamedImage& image, std::vector<uint8_t>& buffer);

// What a mode made of one image: its text, whether it shows a problem of
// the disk, and whether it failed after a message of its own on standard
// error (a status of 1, as an image that cannot be read).
struct ImageReport {
    std::string text;
    bool problems = false;
    bool failed = false;
};

// How a run puts the reports of its images together.
struct RunForm {
    // Each report stands on its own (a line of JSON): no "NAME:" lines and
    // no empty lines between them.
    bool bare = false;
    // What stands on standard output for an image that cannot be read,
    // besides its line on standard error (nothing where this is empty).
    std::function<std::string(std::string_view name, std::string_view message)> failure = {};
    // A name that is a folder stands for the images below it (scanFolder).
    bool recursive = false;
};

// Writes the report of every image named on standard output ("NAME:" in
// front of each when there are several, an empty line between them), each
// as soon as it is made. An image that cannot be found, has another length
// or fails a read (a RunError that report lets through) gets "tavik: NAME:
// message" with the viewer's message on standard error instead ("the image
// changed while it was read" for one found shorter than its checked
// length); so does a folder below a folder named that cannot be read
// ("tavik: PATH: cannot read folder: REASON"). The exit status: 1 when any
// image failed (or the output did), else 3 when any report shows a
// problem, else 0.
int reportImages(std::span<const std::string> names, const Glyphs& glyphs,
                 const std::function<ImageReport(NamedImage& image)>& report, const RunForm& form = {});
