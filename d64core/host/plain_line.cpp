// A plain line as glyphs.
#include "host/plain_line.h"

// Turns a line's bytes, with the sets beside them, into glyphs, as a new string or onto a caller's
// buffer, and trims trailing spaces from the glyphs rather than from the line itself.
std::string plainLineText(const Glyphs& glyphs, const PlainLine& line, TrailingBlanks blanks) {
    std::string shown;
    glyphs.append(shown, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    if (blanks == TrailingBlanks::Dropped)
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

void appendPlainLine(std::string& out, const Glyphs& glyphs, const PlainLine& line, TrailingBlanks blanks) {
    // Trimming stops here, so a line of nothing but blanks cannot eat spaces that out already
    // ended in.
    const size_t start = out.size();
    glyphs.append(out, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    if (blanks == TrailingBlanks::Dropped)
        while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
}
