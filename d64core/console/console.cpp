// The screen model: print items, control bytes, scrolling, teletype output
// and the key poll. Typed answers are in line_input.cpp.
#include "console/console.h"

#include <algorithm>

namespace {

constexpr std::string_view kEndPrompt = "Hit any key to return to system";
constexpr int kEndPromptPauseMs = 400;

// Blanks to the next 14-column zone from column, or -1 for a new line.
int zoneBlanks(int column) {
    int c0 = column - 1;
    // c0 + blanks is where the next zone starts, counted from 0, and that zone must have all 14
    // columns on the row. From column 43 it is 56, and 56 + 14 fits in 80; from column 57 it is
    // 70, and 84 does not, so a new line is due.
    int blanks = 14 - c0 % 14;
    return c0 + blanks + 14 > kColumns ? -1 : blanks;
}

// Brings any column into 1..80: 85 wraps to 5, 160 wraps to 0 and is raised to 1, and negative
// values also end as 1.
int tabTarget(int column) {
    if (column < 0) column = 0;
    if (column > kColumns) column %= kColumns;
    return std::max(column, 1);
}

// The function-key label line: ten labels of eight columns, keys 1..9, 0.
ScreenRow labelLine() {
    ScreenRow labels;
    labels.fill(kBlank);
    for (int k = 0; k < 10; ++k) labels[static_cast<size_t>(k * 8)] = static_cast<uint8_t>('0' + (k + 1) % 10);
    return labels;
}

}  // namespace

Console::Console(ConsoleHost& host) : host_(host) {
    frame_.stream = StreamTranscript(host_.wantsStream());
    for (auto& r : frame_.cells) r.fill(kBlank);
    frame_.cursorRow = std::clamp(host_.startRow(), 1, kRows);
    // Output does not begin on row 25. The cursor waits on row 24, and the scroll that frees that
    // row is put off until beginOutput, so a program that writes nothing leaves the screen
    // unmoved.
    if (frame_.cursorRow == kRows) {
        frame_.cursorRow = kScrollRows;
        pendingScroll_ = true;
    }
}

void Console::beginOutput() {
    if (pendingScroll_) {
        pendingScroll_ = false;
        scrollArea();
    }
}

void Console::blank(int row) {
    rowAt(row).fill(kBlank);
    setsAt(row).fill(0);
}

// A cell's byte and its character set lie in two parallel arrays and must change together. The
// column must be 1..80; the waiting column 81 has to be wrapped before this call.
void Console::setCell(int row, int column, uint8_t b, uint8_t set) {
    rowAt(row)[static_cast<size_t>(column - 1)] = b;
    setsAt(row)[static_cast<size_t>(column - 1)] = set;
}

void Console::moveRow(int to, int from) {
    rowAt(to) = rowAt(from);
    setsAt(to) = setsAt(from);
}

// Rows are copied from the top down, so each is read before it is overwritten. The cursor is left
// alone, and placing it is up to the caller.
void Console::scrollArea() {
    for (int r = 1; r < kScrollRows; ++r) moveRow(r, r + 1);
    blank(kScrollRows);
    ++frame_.scrolls;
}

void Console::scrollAll() {
    for (int r = 1; r < kRows; ++r) moveRow(r, r + 1);
    blank(kRows);
    ++frame_.scrolls;
}

// toStream is false where only the screen wraps, since the stream breaks its lines by its own
// column. From row 25 the cursor goes back to row 24, after a scroll.
void Console::lineStep(bool toStream) {
    frame_.cursorColumn = 1;
    if (frame_.cursorRow < kScrollRows) {
        ++frame_.cursorRow;
    } else {
        scrollArea();
        frame_.cursorRow = kScrollRows;
    }
    if (toStream) frame_.stream.lineEnd();
}

void Console::putCell(uint8_t b, uint8_t set) {
    // A glyph in column 80 leaves the cursor at 81, and the row changes only when another glyph
    // comes. So 80 bytes and a newLine take one row, with no empty row after them.
    if (frame_.cursorColumn > kColumns) lineStep(false);
    setCell(frame_.cursorRow, frame_.cursorColumn, b, set);
    ++frame_.cursorColumn;
}

void Console::putGlyph(uint8_t b, uint8_t set) {
    putCell(b, set);
    streamByte(b, set);
}

// The stream keeps its own column: after the cursor was placed it differs
// from the screen's, and its zone and tab steps count from its last line end.
// Its lines wrap as the rows do.
void Console::streamByte(uint8_t b, uint8_t set) {
    if (frame_.stream.column() > kColumns) frame_.stream.lineEnd();
    frame_.stream.put(b, set);
}

void Console::writeByte(uint8_t b, uint8_t set) {
    int& row = frame_.cursorRow;
    int& column = frame_.cursorColumn;
    switch (b) {
    case ctrl::kBell:
        host_.beep();
        break;
    case ctrl::kTab:
        // At least one blank is written, then more until the cursor is at column 9, 17 and so on.
        // The test sees each step because column is a reference into the frame.
        do putGlyph(kBlank, set);
        while ((column - 1) % 8 != 0);
        break;
    case ctrl::kLineFeed:
    case ctrl::kEnter:
        lineStep();
        break;
    case ctrl::kCursorHome:
        row = 1;
        column = 1;
        frame_.fullScreen = true;
        break;
    case ctrl::kClearScreen:
        clear();
        break;
    case ctrl::kCursorRight:
        // Moving on from the row's end goes to the next row only above row 24; cursor keys do not
        // scroll.
        if (column < kColumns) {
            ++column;
        } else if (row < kScrollRows) {
            ++row;
            column = 1;
        }
        break;
    case ctrl::kCursorLeft:
        if (column > 1) {
            // The waiting column 81 counts as 80 here, so a step left from it lands on 79.
            column = std::min(column, kColumns) - 1;
        } else if (row > 1 && row < kRows) {
            --row;
            column = kColumns;
        }
        break;
    case ctrl::kCursorUp:
        if (row > 1 && row < kRows) --row;
        break;
    case ctrl::kCursorDown:
        if (row < kScrollRows) ++row;
        break;
    default:
        putGlyph(b, set);
        break;
    }
}

void Console::put(std::string_view text, Charset charset) {
    const auto set = static_cast<uint8_t>(charset);
    if (text.empty()) return;
    beginOutput();
    // The fit rule: text longer than the rest of the row starts on a new one, unless the cursor is
    // already in column 1. At column 71 ten bytes stay and eleven move down. Control bytes count
    // towards the length too.
    if (static_cast<int>(text.size()) > kColumns + 1 - frame_.cursorColumn && frame_.cursorColumn != 1) lineStep();
    for (size_t i = 0; i < text.size();) {
        const size_t run = glyphRun(text.substr(i));
        if (run > 0) {
            putGlyphs(text.substr(i, run), set);
            i += run;
        } else {
            // A run of 0 means a control byte or a full row or stream line. writeByte deals with
            // each and uses up one byte, so the loop moves on.
            writeByte(static_cast<uint8_t>(text[i++]), set);
        }
    }
}

// How many bytes from the start of text are glyphs (no control bytes) that
// fit both on the cursor's row and on the stream's line.
size_t Console::glyphRun(std::string_view text) const {
    const int room = std::min(kColumns + 1 - frame_.cursorColumn, kColumns + 1 - frame_.stream.column());
    size_t n = 0;
    while (n < text.size() && static_cast<int>(n) < room && static_cast<uint8_t>(text[n]) >= 32) ++n;
    return n;
}

// Glyphs that glyphRun found room for: as putGlyph does them one by one.
void Console::putGlyphs(std::string_view text, uint8_t set) {
    // Nothing wraps here: text longer than the room glyphRun measured would be copied past the end
    // of the row.
    const auto at = static_cast<size_t>(frame_.cursorColumn - 1);
    std::copy(text.begin(), text.end(), rowAt(frame_.cursorRow).begin() + static_cast<long>(at));
    std::fill_n(setsAt(frame_.cursorRow).begin() + static_cast<long>(at), text.size(), set);
    frame_.cursorColumn += static_cast<int>(text.size());
    frame_.stream.put(text, set);
}

void Console::newLine() {
    beginOutput();
    lineStep();
}

void Console::putLine(std::string_view text) {
    put(text);
    newLine();
}

void Console::nextZone() {
    beginOutput();
    int blanks = zoneBlanks(frame_.cursorColumn);
    // With -1 the new line is the whole step, as the loop below then writes no blanks. Screen and
    // stream are worked out apart: at screen column 5 and stream column 57, the screen gets 10
    // blanks and the stream a line end.
    if (blanks < 0) lineStep(false);
    for (int i = 0; i < blanks; ++i) putCell(kBlank);
    blanks = zoneBlanks(frame_.stream.column());
    if (blanks < 0) frame_.stream.lineEnd();
    for (int i = 0; i < blanks; ++i) streamByte(kBlank);
}

void Console::tab(int column) {
    beginOutput();
    const int target = tabTarget(column);
    // A target left of the cursor is reached on the next row: from column 20, a tab to 10 steps
    // down and writes nine blanks.
    if (frame_.cursorColumn > target) lineStep(false);
    while (frame_.cursorColumn < target) putCell(kBlank);
    if (frame_.stream.column() > target) frame_.stream.lineEnd();
    while (frame_.stream.column() < target) streamByte(kBlank);
}

void Console::clear() {
    // The put-off scroll has to happen before the cursor goes home, or the first text after the
    // clear would still move the screen. Row 25 keeps its contents.
    beginOutput();
    frame_.stream.endOpenLine();
    for (int r = 1; r <= kScrollRows; ++r) blank(r);
    frame_.cursorRow = 1;
    frame_.cursorColumn = 1;
    frame_.fullScreen = true;
}

void Console::locate(int row, int column) {
    // Both checks come before any change, so a refused call leaves the cursor where it was. Row 25
    // is refused while the labels occupy it.
    if (row < 1 || row > kRows || column < 1 || column > kColumns) throw RunError(RunErrorCode::IllegalFunctionCall);
    if (row == kRows && frame_.labelsShown) throw RunError(RunErrorCode::IllegalFunctionCall);
    frame_.cursorRow = row;
    frame_.cursorColumn = column;
    frame_.fullScreen = true;
    frame_.stream.endOpenLine();
}

void Console::teletypeNewLine() {
    beginOutput();
    frame_.cursorColumn = 1;
    if (frame_.cursorRow < kRows) ++frame_.cursorRow;
    else scrollAll();
    frame_.stream.lineEnd();
}

void Console::teletype(std::string_view text) {
    beginOutput();
    for (char c : text) {
        // The stream needs no line end here, because streamByte wraps it by its own column.
        // Control bytes are not carried out but stored as cells.
        if (frame_.cursorColumn > kColumns) {
            frame_.cursorColumn = 1;
            if (frame_.cursorRow < kRows) ++frame_.cursorRow;
            else scrollAll();
        }
        setCell(frame_.cursorRow, frame_.cursorColumn, static_cast<uint8_t>(c));
        ++frame_.cursorColumn;
        streamByte(static_cast<uint8_t>(c));
    }
}

void Console::endOfRunPrompt() {
    if (!host_.interactive()) return;
    teletypeNewLine();
    teletype(kEndPrompt);
    // The prompt must be on show before the pause. Keys struck up to the end of the pause are
    // dropped, so they cannot answer it. The host is asked directly because Console::waitKey turns
    // ended input into breakRun, which would come back here.
    show();
    host_.pause(kEndPromptPauseMs);
    host_.discardPending();
    host_.waitKey();
    host_.discardPending();
    teletypeNewLine();
}

void Console::breakRun(ExitStatus status) {
    host_.discardPending();
    beginOutput();
    // putGlyph skips both the put-off scroll, hence the call above, and the fit rule, so this text
    // may split over two rows.
    for (char c : std::string_view("*Break*")) putGlyph(static_cast<uint8_t>(c));
    endOfRunPrompt();
    throw ProgramEnd{status};
}

void Console::show() {
    host_.present(frame_);
    // Stream text is handed over once: a host that wants it must take it during present.
    frame_.stream.clear();
}

void Console::finish() {
    show();
    host_.finish(frame_);
}

KeyText Console::pollKey() {
    show();
    HostKey k = host_.pollKey();
    // Ended input looks like no key here; only waitKey ends the run for it.
    return k.kind == HostKey::Key ? k.key : KeyText{};
}

KeyText Console::waitKey() {
    show();
    HostKey k = host_.waitKey();
    if (k.kind != HostKey::Key) breakRun(kExitFailure);
    return k.key;
}

Text Console::rowText(int row) const {
    const ScreenRow& r = frame_.row(row);
    return Text(r.begin(), r.end());
}

Text Console::takeStream() { return frame_.stream.take(); }

// The labels take row 25 of the model; a host that shows lines rather than
// the screen leaves them out.
void Console::toggleLabels() {
    ScreenRow& row25 = rowAt(kRows);
    if (frame_.labelsShown) {
        row25 = savedRow25_;
        setsAt(kRows) = savedSets25_;
    } else {
        // Row 25 must be saved, bytes and sets, before the labels overwrite it, as the next toggle
        // puts back exactly this copy.
        savedRow25_ = row25;
        savedSets25_ = setsAt(kRows);
        row25 = labelLine();
        setsAt(kRows).fill(0);
    }
    frame_.labelsShown = !frame_.labelsShown;
}
