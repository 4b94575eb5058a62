// The seam between the console's screen model and what shows it: the frame
// the console hands its host (with the answer being typed and the stream
// transcript), the keys the host hands back, and the host's interface (a
// terminal, a redirected stream or a test script).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/stream_transcript.h"

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 stays

// One row of cells, each a byte of its character set.
using ScreenRow = std::array<uint8_t, kColumns>;
// The character set of each cell of a row (a Charset; 0, code page 437,
// unless the program printed bytes of a disk in another).
using SetRow = std::array<uint8_t, kColumns>;

// An answer being typed, as a frame shows it: the line editor as it stands,
// and where the answer starts, the cursor's place right behind its prompt.
// The prompt and the answer run on from that row as one line.
struct ShownAnswer {
    LineEditor editor;
    int row = 1;     // 1..24
    int column = 1;  // 1..81; 81 when the prompt has filled its row
    // How many cells from column 1 of the answer's row its text reaches.
    int cellsToEnd() const { return column - 1 + static_cast<int>(editor.text().size()); }
};

// What the screen shows: the cells, the cursor, and the text printed since
// the last frame as a redirected output receives it.
struct Frame {
    std::array<ScreenRow, kRows> cells{};
    std::array<SetRow, kRows> sets{};
    int cursorRow = 1;      // 1..25
    int cursorColumn = 1;   // 1..81; 81 stands behind a row just filled
    long scrolls = 0;       // times the screen has moved up one row since the start
    bool fullScreen = false;  // the program has placed the cursor or cleared the screen
    bool labelsShown = false; // row 25 holds the function-key labels of the line editor
    // While an answer is typed; none for one begun on row 25, which goes on
    // in the rows scrolled up above it rather than as one line.
    std::optional<ShownAnswer> answer;
    StreamTranscript stream;  // the text since the last frame, and its column

    // Rows are 1-based.
    const ScreenRow& row(int r) const { return cells[static_cast<size_t>(r - 1)]; }
    const SetRow& setRow(int r) const { return sets[static_cast<size_t>(r - 1)]; }
};

// What the host hands back when asked for a key.
struct HostKey {
    enum Kind { None, Key, EndOfInput } kind = None;
    KeyText key;
};

// The console decides every cell; the host only shows frames and delivers
// keys.
class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;
    // Where the cursor stands when the program starts (row 1..25, column 1).
    virtual int startRow() const { return 1; }
    // Whether the host shows the stream text (a redirected output does; a
    // terminal shows the cells, and the console need not keep the stream).
    virtual bool wantsStream() const { return true; }
    // Shows the frame; called before every wait for input and at the end.
    virtual void present(const Frame& frame) = 0;
    // The program has ended and its last frame was presented.
    virtual void finish(const Frame&) {}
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
