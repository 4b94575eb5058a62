// A line of plain output (the listings, the map, the readers of C64 files):
// bytes, each with the character set it is shown in, and the glyphs that
// show it.
#pragma once

#include <string>
#include <string_view>

#include "host/charsets.h"
#include "host/glyphs.h"
#include "host/text.h"

struct PlainLine {
    Text text;
    std::string sets;  // beside text: each byte's Charset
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

// What to do with the blanks that end a line: a line of the tools' own drops
// them (a blank is a blank in whatever set it is shown); a line of a file's
// bytes keeps them, since they are the file's.
enum class TrailingBlanks { Dropped, Kept };

// The line's glyphs.
std::string plainLineText(const Glyphs& glyphs, const PlainLine& line,
                          TrailingBlanks blanks = TrailingBlanks::Dropped);
// The same, and a line end.
void appendPlainLine(std::string& out, const Glyphs& glyphs, const PlainLine& line,
                     TrailingBlanks blanks = TrailingBlanks::Dropped);
