// The terminal host's own escape sequences, and the checker of foreign ones.
#include "console/ansi.h"

#include <algorithm>
#include <cstdint>

namespace ansi {
namespace {

// Right for 0 to 999, which covers the screen's rows and columns; csiLength and cursorToLength
// need it to agree with the digits appendNumber writes.
size_t digitCount(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Digits are taken lowest first and then copied out backwards, so 25 is stored as 5, 2 and
// appended as 25. The do loop runs once even for 0, which gives one digit. n must not be negative,
// as its remainders would not map to digits.
void appendNumber(std::string& out, int n) {
    char digits[12];
    int i = 0;
    do digits[i++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) > 0);
    while (i > 0) out += digits[--i];
}

std::string csi(int n, char final) {
    std::string out;
    appendCsi(out, n, final);
    return out;
}

}  // namespace

void appendCsi(std::string& out, int n, char final) {
    out += "\x1b[";
    // Terminals take a missing count as 1, so a move by one costs three bytes.
    if (n != 1) appendNumber(out, n);
    out += final;
}

void appendCursorTo(std::string& out, int row, int column) {
    out += "\x1b[";
    // The row may be dropped only when the column is too: row 1, column 5 gives 1;5H, because the
    // #;#H pattern wants digits before the semicolon.
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
}

std::string cursorUp(int n) { return csi(n, 'A'); }
std::string cursorDown(int n) { return csi(n, 'B'); }
std::string cursorForward(int n) { return csi(n, 'C'); }
std::string cursorBack(int n) { return csi(n, 'D'); }

size_t csiLength(int n) { return n == 1 ? 3 : 3 + digitCount(n); }

size_t cursorToLength(int row, int column) {
    if (row == 1 && column == 1) return 3;
    // The 4 counts ESC, the bracket, the semicolon and H, so row 12, column 5 weighs 4 + 2 + 1 = 7
    // bytes.
    return column == 1 ? 3 + digitCount(row) : 4 + digitCount(row) + digitCount(column);
}

std::string cursorTo(int row, int column) {
    std::string out;
    appendCursorTo(out, row, column);
    return out;
}

namespace {

// Does the body of a sequence (the bytes after ESC '[') match the pattern,
// '#' standing for one or more digits?
bool matchesPattern(std::string_view body, std::string_view pattern) {
    size_t i = 0;
    for (char p : pattern) {
        if (p == '#') {
            size_t start = i;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
            if (i == start) return false;
        } else if (i < body.size() && body[i] == p) {
            ++i;
        } else {
            return false;
        }
    }
    return i == body.size();
}

}  // namespace

std::string foreground(int colour) { return "\x1b[3" + std::to_string(colour) + "m"; }

std::vector<std::string> foreignControls(std::string_view bytes, std::span<const std::string_view> alsoAllowed) {
    std::vector<std::string> foreign;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(bytes[i]);
        if (c == 27) {
            // A CSI runs to its final byte 0x40..0x7E.
            size_t j = i + 1;
            bool csi = j < bytes.size() && bytes[j] == '[';
            if (csi) {
                ++j;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
            }
            size_t end = std::min(j, bytes.size() - 1);
            std::string_view sequence = bytes.substr(i, end - i + 1);
            // Cutting off two bytes is valid only for a CSI; on a lone ESC at the end substr would
            // throw, so the csi test must stay first in the condition below.
            const auto matches = [&](std::string_view p) { return matchesPattern(sequence.substr(2), p); };
            bool allowed = csi && j < bytes.size() &&
                           (std::any_of(std::begin(kAllowed), std::end(kAllowed), matches) ||
                            std::any_of(alsoAllowed.begin(), alsoAllowed.end(), matches));
            if (!allowed) foreign.emplace_back(sequence);
            // The loop's own step then goes past the sequence's last byte, so its parameters are
            // not examined again.
            i = end;
        } else if ((c < 32 && c != '\r' && c != '\n' && c != '\a') || c == 127) {
            foreign.emplace_back(1, static_cast<char>(c));
        } else if (c == 0xC2 && i + 1 < bytes.size() && static_cast<uint8_t>(bytes[i + 1]) >= 0x80 &&
                   static_cast<uint8_t>(bytes[i + 1]) <= 0x9F) {
            foreign.emplace_back(bytes.substr(i, 2));
        }
    }
    return foreign;
}

}  // namespace ansi
