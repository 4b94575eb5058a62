// An edit of an image made in memory and checked with the map's own check
// before anything is written: refused on a damaged image unless forced, and
// refused wherever it would bring a problem the image did not have.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "disk/disk_image.h"
#include "host/plain_line.h"

// An edit that cannot be made; each message follows the image's name
// ("no file HELLO", "disk full"), in UTF-8.
struct EditFailure {
    std::vector<std::string> messages;
};

// An edit of the image in memory; throws EditFailure.
using ImageEdit = std::function<void(DiskImage& image)>;

struct CheckRules {
    Charset charset = Charset::Petscii;  // of the names in the problem lines
    bool force = false;                  // a damaged image is edited all the same
    bool anyDamage = false;              // validate: the damage stops nothing
};

struct CheckedEdit {
    enum class Outcome {
        Changed,      // after is the image to write
        Unchanged,    // the edit changed no byte: nothing to write
        Damaged,      // lines: the damage that refused the edit
        NewProblems,  // lines: what the edit would have brought
    } outcome = Outcome::Unchanged;
    DiskImage after;
    std::vector<PlainLine> lines;
};

// The edit made on a copy of before, and checked; EditFailure goes through.
CheckedEdit checkEdit(const DiskImage& before, const ImageEdit& edit, const CheckRules& rules);
// The same made on image, whose bytes are before's until the edit; before
// stays as it is (the image file's own bytes), so that no second copy of
// the image is made.
CheckedEdit checkEdit(std::span<const uint8_t> before, DiskImage image, const ImageEdit& edit,
                      const CheckRules& rules);
