// The keys of the PC keyboard model, by name: the scan codes of keys that
// have no character code, and the control bytes that keys and text carry.
#pragma once

#include <cstdint>
#include <string>

#include "host/glyphs.h"

// A key as the programs see it: one byte, or 0 and a scan code (or a typed
// glyph, below).
using KeyText = std::string;

// Scan codes: the second byte of a key that has no character code.
namespace scan {
constexpr uint8_t kBreak = 0;  // Ctrl-Break
constexpr uint8_t kCtrlAt = 3;  // Ctrl-@, which a terminal sends as byte 0
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67,
                  kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPageDown = 81, kIns = 82, kDel = 83;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPageDown = 118, kCtrlHome = 119;
constexpr uint8_t kCtrlPageUp = 132, kF11 = 133, kF12 = 134;
constexpr uint8_t kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
// Not a key of the keyboard: the mark of a typed character (glyphKey).
constexpr uint8_t kTypedGlyph = 255;
}  // namespace scan

// Control bytes, named by what they do on the screen or in the line editor
// (a Ctrl key gives the byte of its letter's place in the alphabet).
namespace ctrl {
constexpr uint8_t kWordLeft = 2;      // Ctrl-B
constexpr uint8_t kBreak = 3;         // Ctrl-C
constexpr uint8_t kDeleteToEnd = 5;   // Ctrl-E
constexpr uint8_t kWordRight = 6;     // Ctrl-F
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;     // also Ctrl-Enter
constexpr uint8_t kCursorHome = 11;   // Ctrl-K
constexpr uint8_t kClearScreen = 12;
constexpr uint8_t kEnter = 13;        // carriage return
constexpr uint8_t kLineEnd = 14;      // Ctrl-N: to the end of the typed line
constexpr uint8_t kInsert = 18;       // Ctrl-R
constexpr uint8_t kLabels = 20;       // Ctrl-T: the function-key labels
constexpr uint8_t kEraseLine = 21;    // Ctrl-U
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCursorRight = 28;  // Ctrl-backslash
constexpr uint8_t kCursorLeft = 29;   // Ctrl-]
constexpr uint8_t kCursorUp = 30;
constexpr uint8_t kCursorDown = 31;
constexpr uint8_t kDelete = 127;      // what most terminals send for Backspace
}  // namespace ctrl


inline KeyText scanKey(uint8_t code) { return KeyText{'\0', static_cast<char>(code)}; }
inline KeyText byteKey(uint8_t byte) { return KeyText(1, static_cast<char>(byte)); }

// A character that arrived as UTF-8 and whose code page 437 byte is a
// control byte (1..31, 127: the glyphs of those places, such as U+263A or
// U+2665): it is typed as that byte and never does what the control key
// does. Three bytes: 0, kTypedGlyph, the byte. Every other typed character
// is its byte key.
inline KeyText glyphKey(uint8_t byte) {
    return KeyText{'\0', static_cast<char>(scan::kTypedGlyph), static_cast<char>(byte)};
}
// The byte of a glyph key; -1 for any other key.
inline int typedGlyphOf(const KeyText& key) {
    return key.size() == 3 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scan::kTypedGlyph
               ? static_cast<uint8_t>(key[2])
               : -1;
}
