// The 80x25 text screen model, the line editor, the key poll and the number
// texts through which every program talks to its user.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "primitives.h"

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 stays
constexpr int kMaxLine = 255;    // bytes the line editor takes

class Console;

// A key as the programs see it: one byte, or 0 and a scan code.
using KeyText = std::string;

// What the host hands the console when it is asked for a key.
struct HostKey {
    enum Kind { None, Key, EndOfInput } kind = None;
    KeyText key;
};

// The host side of the console: a real terminal, a redirected stream or a
// test script. The console decides every cell; the host only shows the
// model and delivers keys.
class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;
    // Where the cursor stands when the program starts (row 1..25, column 1).
    virtual int startRow() const { return 1; }
    // Whether the host shows the stream text (a redirected output does; a
    // terminal shows the screen itself, and the console need not keep it).
    virtual bool wantsStream() const { return true; }
    // Shows the model as it is now; called before every wait for input and
    // when the program ends.
    virtual void present(Console& console) = 0;
    virtual void beep() = 0;
    // A key if one is waiting, else None at once.
    virtual HostKey pollKey() = 0;
    // Blocks until a key arrives or the input has ended.
    virtual HostKey waitKey() = 0;
    virtual void discardPending() = 0;
    // Both keyboard and screen are a person's, not redirected.
    virtual bool interactive() const = 0;
    virtual void pause(int milliseconds) = 0;
};

// Scan codes of the keys that have no character code.
namespace scan {
constexpr uint8_t Break = 0, F1 = 59, F10 = 68, Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79,
                  Down = 80, PageDown = 81, Ins = 82, Del = 83, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117,
                  CtrlPageDown = 118, CtrlHome = 119, F11 = 133, F12 = 134;
}

KeyText scanKey(uint8_t code);

class Console {
public:
    Console(ConsoleHost& host, std::string commandLine);

    // Print items: the fit rule, then the bytes.
    void put(std::string_view text);
    void newLine();
    void nextZone();
    void tab(int column);
    void clear();
    void locate(int row, int column);
    Text lineInput(std::string_view prompt);
    // Empty when no key is waiting; one byte, or 0 and a scan code.
    KeyText pollKey();
    // Waits without using the processor until a key comes; the end of the
    // input ends the run as a break does.
    KeyText waitKey();

    // The runtime's own output (reports, the end-of-run prompt): teletype
    // text whose line ends scroll the whole screen, row 25 included.
    void teletype(std::string_view text);
    void teletypeNewLine();
    // "*Break*", the end-of-run prompt, then the end with status 0.
    [[noreturn]] void breakRun();
    // Shown only when keyboard and screen are interactive.
    void endOfRunPrompt();

    const std::string& commandLine() const { return commandLine_; }
    ConsoleHost& host() { return host_; }

    // The model, for hosts and tests. Rows and columns are 1-based.
    uint8_t cell(int row, int column) const { return cells_[row - 1][column - 1]; }
    const std::array<uint8_t, kColumns>& rowCells(int row) const { return cells_[row - 1]; }
    Text rowText(int row) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // How many times the screen has moved up one row since the start.
    long scrollCount() const { return scrolls_; }
    // Set once the program has placed the cursor or cleared the screen:
    // from then on only a full-screen view shows it right.
    bool fullScreen() const { return fullScreen_; }
    bool labelsShown() const { return labelsShown_; }
    // Text in order with line ends, as a redirected output receives it; the
    // host takes it and the console starts a new one.
    Text takeStream();
    const Text& stream() const { return stream_; }

private:
    void beginOutput();
    void writeByte(uint8_t b);
    void putCell(uint8_t b);
    void putGlyph(uint8_t b);
    void lineStep(bool toStream = true);
    void streamByte(uint8_t b);
    void streamLineEnd();
    void streamEndOpenLine();
    void scrollArea();
    void scrollAll();
    void blank(int row);
    void toggleLabels();
    void drawEditLine(const Text& line, size_t shownBefore, size_t editPos);
    void editCell(size_t i, int& row, int& column) const;
    void editMakeRows(int rows);

    ConsoleHost& host_;
    std::string commandLine_;
    std::array<std::array<uint8_t, kColumns>, kRows> cells_{};
    std::array<uint8_t, kColumns> savedRow25_{};
    int row_ = 1;
    int column_ = 1;
    long scrolls_ = 0;
    bool pendingScroll_ = false;
    bool fullScreen_ = false;
    bool labelsShown_ = false;
    bool editing_ = false;
    int editRow_ = 0;     // where the edited line starts
    int editColumn_ = 0;
    int editRows_ = 0;    // rows the edited line has below its first one
    Text stream_;
    int streamColumn_ = 1;
    bool keepStream_ = true;
};

// The item text of a number: sign position, digits, one trailing blank.
Text formatNumber(long n);
// Sign position and digits.
Text numberText(long n);
// The command line after the program's name: leading blanks dropped, a..z
// upper-cased.
Text commandTail(const Console& console);
Text commandTail(std::string_view commandLine);
