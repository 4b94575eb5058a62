// The viewer's texts that its screens and its plain modes share: the
// banner, the message of a failed start, names as shown and fitted to a
// row, and the character set the disk's bytes are shown in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/charsets.h"
#include "console/console.h"
#include "app/options.h"
#include "host/run_error.h"
#include "host/text.h"

// What every line the viewer writes to standard error begins with.
inline constexpr std::string_view kMessagePrefix = "tavik: ";

// The message for an image of a length the viewer does not take.
inline constexpr std::string_view kUnsupportedImage = "Unsupported or Damaged Disk Image.";

// The viewer's message for a run error: "Disk Image Not Found.", "Invalid
// Path." or "Program Terminated.   ErrorCode:" and the number.
Text errorMessageOf(const RunError& error);

// Clears the screen; the title, the credit line and the rule, the cursor
// left behind the rule.
void banner(Console& console);

// The display name shown after "Image: " for an image path; ".D64" found
// at extPos (1-based).
Text displayNameOf(const Text& imagePath, int extPos);
// A display name in the room left on its row (room characters): as it is
// when it fits, else its last characters, the first of them replaced by
// '<' to mark the cut (the end of a path tells images apart).
Text fittedToRoom(const Text& name, int room);

// Name bytes as shown: 160 becomes 0 (an empty cell), 0..31 become ".".
Text convertName(const uint8_t* bytes, size_t n);
void appendConvertedName(Text& out, const uint8_t* bytes, size_t n);

// The character set that --charset names; without it, the mode's own
// (code page 437 but where a mode shows what a C64 shows).
Charset charsetOf(const Invocation& invocation, Charset byDefault = Charset::Cp437);
