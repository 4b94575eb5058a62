// The 80x25 text screen model through which every program talks to its
// user: print items, cursor placement, typed answers and the key poll. It
// reaches the screen and the keyboard only through its ConsoleHost.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/charsets.h"
#include "console/console_host.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "host/run_error.h"
#include "host/text.h"

constexpr uint8_t kBlank = 32;           // an empty cell
constexpr uint8_t kHorizontalLine = 196;  // the rule's glyph in code page 437

class AnswerDisplay;

class Console {
public:
    explicit Console(ConsoleHost& host);

    // Print items: the fit rule, then the bytes, shown in the character set
    // (code page 437 but where bytes of a disk are shown in another).
    void put(std::string_view text, Charset charset = Charset::Cp437);
    void newLine();
    // A print item that ends the line.
    void putLine(std::string_view text);
    void nextZone();
    void tab(int column);
    void clear();
    void locate(int row, int column);
    // The prompt, then keys into a line editor until Enter, the answer
    // shown as it is edited.
    Text lineInput(std::string_view prompt);
    // The same, answered by `answer` as if it had been typed with redirected
    // input, followed by a line end: the same editor, the same lines shown,
    // and no key read.
    Text lineInput(std::string_view prompt, std::string_view answer);
    // The first, with how each byte was typed: for a path.
    TypedAnswer typedLineInput(std::string_view prompt);
    // Empty when no key is waiting; one byte, or 0 and a scan code.
    KeyText pollKey();
    // Waits without using the processor until a key comes; the end of the
    // input ends the run as a break does.
    KeyText waitKey();

    // The runtime's own output (reports, the end-of-run prompt): teletype
    // text whose line ends scroll the whole screen, row 25 included.
    void teletype(std::string_view text);
    void teletypeNewLine();
    // "*Break*", the end-of-run prompt, then the end: with success after a
    // typed break, with kExitFailure when the input ran out.
    [[noreturn]] void breakRun(ExitStatus status);
    // Shown only when keyboard and screen are interactive.
    void endOfRunPrompt();

    // Shows the model through the host as it is now.
    void show();
    // The program has ended: the last frame, then the host's leave-taking.
    void finish();

    // The model, for hosts and tests. Rows and columns are 1-based.
    const Frame& frame() const { return frame_; }
    uint8_t cell(int row, int column) const { return frame_.row(row)[static_cast<size_t>(column - 1)]; }
    const ScreenRow& rowCells(int row) const { return frame_.row(row); }
    Text rowText(int row) const;
    int cursorRow() const { return frame_.cursorRow; }
    int cursorColumn() const { return frame_.cursorColumn; }
    // How many times the screen has moved up one row since the start.
    long scrollCount() const { return frame_.scrolls; }
    // Set once the program has placed the cursor or cleared the screen:
    // from then on only a full-screen view shows it right.
    bool fullScreen() const { return frame_.fullScreen; }
    bool labelsShown() const { return frame_.labelsShown; }
    // Text in order with line ends, as a redirected output receives it; the
    // caller takes it and the console starts a new one.
    Text takeStream();
    const Text& stream() const { return frame_.stream.text(); }

private:
    ScreenRow& rowAt(int row) { return frame_.cells[static_cast<size_t>(row - 1)]; }
    SetRow& setsAt(int row) { return frame_.sets[static_cast<size_t>(row - 1)]; }
    // A cell of the screen, with the character set it is shown in.
    void setCell(int row, int column, uint8_t b, uint8_t set = 0);
    void moveRow(int to, int from);
    void beginOutput();
    // Bytes written in a character set (`set`, a Charset's number): the
    // console's own texts are code page 437.
    void writeByte(uint8_t b, uint8_t set = 0);
    void putCell(uint8_t b, uint8_t set = 0);
    void putGlyph(uint8_t b, uint8_t set = 0);
    size_t glyphRun(std::string_view text) const;
    void putGlyphs(std::string_view text, uint8_t set);
    void lineStep(bool toStream = true);
    void streamByte(uint8_t b, uint8_t set = 0);
    void scrollArea();
    void scrollAll();
    void blank(int row);
    void toggleLabels();

    TypedAnswer editAnswer(std::string_view prompt, std::deque<KeyText> typedAhead);
    // The answer with the cursor behind it, handed to the stream.
    void closeAnswer(AnswerDisplay& shown, const LineEditor& answer);

    ConsoleHost& host_;
    Frame frame_;
    ScreenRow savedRow25_{};
    SetRow savedSets25_{};
    bool pendingScroll_ = false;
};
