// The hosts of the console on this system: a terminal (raw keys, the screen
// drawn with a few escape sequences) and redirected streams.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "key_decoder.h"

// The only escape sequences this program ever writes, by their final byte
// after ESC '[' (with the parameters named): nothing from an image or a
// command line is written raw, so a terminal sees these and nothing else.
namespace ansi {
std::string cursorUp(int n);               // CSI n A
std::string cursorDown(int n);             // CSI n B
std::string cursorForward(int n);          // CSI n C
std::string cursorBack(int n);             // CSI n D
std::string cursorTo(int row, int column); // CSI row ; column H, CSI row H, CSI H
inline constexpr std::string_view kEraseLineRight = "\x1b[K";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// The set, as (parameter pattern, final byte): '#' stands for decimal digits.
inline constexpr std::string_view kAllowed[] = {"#A", "A", "#B", "B", "#C", "C", "#D", "D",
                                                "#;#H", "#H", "H", "K", "2J"};
// The control sequences and control characters in bytes that are not this
// program's own (every ESC outside the set above, C0 controls other than CR,
// LF and BEL, DEL, and C1 controls in their UTF-8 form).
std::vector<std::string> foreignControls(std::string_view bytes);
}  // namespace ansi

// Draws the model on a terminal that keeps scrolling like a teletype: each
// model row is a line of the terminal counted from the start of the run, and
// the cursor moves only relative to where it is, so the shell's scrollback
// stays intact.
class LineRenderer {
public:
    // The terminal's cursor stands on the model row startRow at the start.
    explicit LineRenderer(int startRow) : termLine_(startRow) {}
    std::string frame(const Console& console);
    // Leaves the cursor at the start of a fresh line for the shell.
    std::string leave(const Console& console);

private:
    void moveTo(std::string& out, long line, int column, const std::array<uint8_t, kColumns>* cells);

    std::map<long, std::array<uint8_t, kColumns>> shadow_;
    long termLine_;
    int termColumn_ = 1;  // 0: not known
};

// Draws the model's 80x25 grid in the top-left corner of the terminal,
// writing only the cells that changed since the last frame.
class ScreenRenderer {
public:
    using Row = std::array<uint8_t, kColumns>;
    // Where the terminal's cursor is: row 0 when not known; column 81 when
    // it stands behind a row just filled (the terminal's pending wrap).
    struct Cursor {
        int row = 0;
        int column = 0;
    };

    std::string frame(const Console& console, int shownRows);
    // The cursor below the last screen, so the shell prompt does not cover it.
    std::string leave(const Console& console, int shownRows);
    // The terminal's contents are lost (a resize): the next frame repaints all.
    void invalidate() { valid_ = false; }

    // The fewest bytes that take the cursor from `at` to (row, column): a
    // cursor sequence, CR, CR LF, or the cells of the row written again.
    static std::string moveTo(Cursor at, int row, int column, const Row& cells, int shownRows);

private:
    std::array<Row, kRows> shadow_{};
    bool valid_ = false;
    Cursor at_;
};

// Keys from standard input: a terminal in raw mode, or a file or pipe whose
// bytes are read as typed keys and line ends.
class KeyInput {
public:
    explicit KeyInput(int fd);
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    bool isTerminal() const { return terminal_; }
    HostKey poll();
    // resized is set when the wait was cut short by a change of window size.
    HostKey wait(bool* resized = nullptr);
    void discard();

private:
    bool readMore(int timeoutMs, bool* resized);

    int fd_;
    bool terminal_;
    bool ended_ = false;
    KeyDecoder decoder_;
};

// Output to a terminal: stream mode as lines are printed, screen mode once
// the program has placed the cursor or cleared the screen.
class TerminalHost : public ConsoleHost {
public:
    TerminalHost(int inFd, int outFd);
    int startRow() const override { return kScrollRows; }
    bool wantsStream() const override { return false; }
    void present(Console& console) override;
    void beep() override { bell_ = true; }
    HostKey pollKey() override { return keys_.poll(); }
    HostKey waitKey() override;
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return keys_.isTerminal(); }
    void pause(int milliseconds) override;
    void finish(Console& console);

private:
    int shownRows();
    void send(const std::string& bytes);

    int outFd_;
    KeyInput keys_;
    LineRenderer lines_{kScrollRows};
    ScreenRenderer screen_;
    bool screenMode_ = false;
    bool bell_ = false;
    int rows_ = 0;  // rows shown in screen mode, 0 until asked
    Console* last_ = nullptr;
};

// Output that is not a terminal: the text in order with line ends, glyphs as
// UTF-8, never an escape sequence.
class StreamHost : public ConsoleHost {
public:
    StreamHost(int inFd, int outFd) : outFd_(outFd), keys_(inFd) {}
    void present(Console& console) override;
    void beep() override {}
    HostKey pollKey() override { return keys_.poll(); }
    HostKey waitKey() override { return keys_.wait(); }
    void discardPending() override { keys_.discard(); }
    bool interactive() const override { return false; }
    void pause(int) override {}
    void finish(Console& console);

private:
    int outFd_;
    KeyInput keys_;
    bool lineOpen_ = false;  // the last byte written was not a line end
};

// The stream text of the console as UTF-8 glyphs with '\n' line ends.
std::string streamText(std::string_view stream);

// What a program needs of a terminal: lines that scroll, or a full 80x24
// screen (refused, with status 1, on a smaller terminal).
enum class TerminalNeed { Lines, Screen };

struct ProgramInfo {
    const char* name;  // as on its manual page
    int (*entry)(Console&);
    TerminalNeed need = TerminalNeed::Lines;
    // The command line whose run prints the program's usage or instructions.
    const char* helpCommandLine = "";
};

// Builds the host for standard input and output, runs the program's entry on
// a console with the given command line, shows the last screen and returns
// the exit status. Signals that end the process restore the terminal first.
// "--help" prints the usage as plain text with a pointer to the manual page,
// "--version" one version line; neither touches a file.
int runOnTerminal(int argc, char** argv, const ProgramInfo& program);
