// The only escape sequences the terminal host ever writes, and a checker
// that finds every control sequence in a byte string that is not one of them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Nothing from an image or a command line is written raw, so a terminal sees
// these sequences, named by their final byte after ESC '[', and nothing else.
namespace ansi {
std::string cursorUp(int n);               // CSI n A
std::string cursorDown(int n);             // CSI n B
std::string cursorForward(int n);          // CSI n C
std::string cursorBack(int n);             // CSI n D
std::string cursorTo(int row, int column); // CSI row ; column H, CSI row H, CSI H
// The same, appended: CSI n final (CSI final for n = 1), and cursorTo.
void appendCsi(std::string& out, int n, char final);
void appendCursorTo(std::string& out, int row, int column);
inline constexpr std::string_view kEraseLineRight = "\x1b[K";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// The set, as (parameter pattern, final byte): '#' stands for decimal digits.
inline constexpr std::string_view kAllowed[] = {"#A", "A", "#B", "B", "#C", "C", "#D", "D",
                                                "#;#H", "#H", "H", "K", "2J"};
// The colours of tavik --map, its only sequences (and only with colour):
// CSI 3 N m in front of a run of cells, CSI 0 m behind it.
std::string foreground(int colour);
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kMapColours[] = {"31m", "32m", "33m", "36m", "0m"};
// The control sequences and control characters in bytes that are not this
// program's own (every ESC outside the set above and alsoAllowed, C0
// controls other than CR, LF and BEL, DEL, and C1 controls in their UTF-8
// form).
std::vector<std::string> foreignControls(std::string_view bytes, std::span<const std::string_view> alsoAllowed = {});
// The length of CSI n X (CSI X for n = 1), for weighing moves.
size_t csiLength(int n);
// The length of cursorTo(row, column).
size_t cursorToLength(int row, int column);
}  // namespace ansi
