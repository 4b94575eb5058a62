// The run of a plain mode (--list, --map, --extract, --basic, --text,
// --disassemble, each in text or JSON) over the images named: their
// separators, the line on standard error for an image that cannot be read,
// and the exit status.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/charsets.h"
#include "host/glyphs.h"
#include "host/plain_line.h"
#include "disk/image.h"
#include "app/options.h"
#include "host/text.h"

// An image named on the command line, found and checked as the viewer
// finds and checks its argument (of a length the viewer takes), its bytes
// read whole, once, before its mode sees it.
struct NamedImage {
    const Image& image;
    // Standard output for a report too long to hold whole, a piece at a
    // time, behind what the run puts in front of the report; false when it
    // cannot be written (the run then ends as after any failed write).
    std::function<bool(std::string_view)> out = {};
};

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
    bool unheaded = false;
    // What stands on standard output for an image that cannot be read,
    // besides its line on standard error (nothing where this is empty).
    std::function<std::string(std::string_view name, std::string_view message)> failure = {};
    // A name that is a folder stands for the images below it (scanFolder),
    // an archive below it for the images inside.
    bool recursive = false;
    // A name that is an archive of several images stands for each of them,
    // named ARCHIVE/MEMBER; else such an archive is refused.
    bool archives = false;
};

// Writes the report of every image named on standard output ("NAME:" in
// front of each when there are several, an empty line between them), each
// as soon as it is made. An image that cannot be found, has another length
// or fails a read (a RunError that report lets through) gets "tavik: NAME:
// message" with the viewer's message on standard error instead ("the image
// changed while it was read" for one found shorter than its checked
// length); so does a folder below a folder named that cannot be read
// ("tavik: PATH: cannot read folder: REASON"), and so does an archive
// that gives no image ("tavik: NAME: no D64 image inside", "... the
// archive cannot be read: REASON", or "... holds N images; name one as
// NAME/MEMBER" and up to five members' paths, each behind two blanks, where
// a mode takes one image). The exit status: 1 when any
// image failed, else 3 when any report shows a problem, else 0. A failed
// write to standard output ends the run there (OutputFailed).
// Before the viewer's screen: an archive named that gives no one image to
// view, refused on standard error as the modes refuse it (the status 1);
// -1 where the viewer is to run.
int refuseUnviewable(const std::string& name, const Glyphs& glyphs);

int reportImages(std::span<const std::string> names, const Glyphs& glyphs,
                 const std::function<ImageReport(NamedImage& image)>& report, const RunForm& form = {});
