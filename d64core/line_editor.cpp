// The line editor of the console: a typed answer edited on the screen as on
// a PC (Console::lineInput), and the function-key label line.
#include "console.h"

#include <algorithm>

#include "key_decoder.h"

namespace {

bool isWordByte(uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Bytes that the editor writes into the line as they are typed: 32..255,
// Ctrl with one of these letters, and a character without a glyph (an
// empty cell that keeps the place of what was typed).
bool isByteKey(uint8_t b) {
    constexpr std::string_view kTypedCtrlLetters = "ADOPQSVWXYZ";
    return b >= 32 || b == kNoGlyph || kTypedCtrlLetters.find(static_cast<char>('@' + b)) != std::string_view::npos;
}

// The function-key label line: ten labels of eight columns, keys 1..9, 0.
ScreenRow labelLine() {
    ScreenRow labels;
    labels.fill(kBlank);
    for (int k = 0; k < 10; ++k) labels[static_cast<size_t>(k * 8)] = static_cast<uint8_t>('0' + (k + 1) % 10);
    return labels;
}

// Editor codes beyond the bytes, for the keys that have no control byte.
constexpr int kDel = 256;
constexpr int kIgnored = 257;
constexpr int kRefused = 258;

// The editor's view of a key: its byte, or for a scan-code key the control
// byte that does the same (Left is Ctrl-], Home is Ctrl-K, ...).
int editorCode(const KeyText& key) {
    if (key.size() == 1) return static_cast<uint8_t>(key[0]);
    if (key.size() != 2 || key[0] != '\0') return kRefused;
    const uint8_t code = static_cast<uint8_t>(key[1]);
    switch (code) {
    case scan::kBreak: return ctrl::kBreak;
    case scan::kLeft: return ctrl::kCursorLeft;
    case scan::kRight: return ctrl::kCursorRight;
    case scan::kHome: return ctrl::kCursorHome;
    case scan::kEnd: return ctrl::kLineEnd;
    case scan::kCtrlLeft: return ctrl::kWordLeft;
    case scan::kCtrlRight: return ctrl::kWordRight;
    case scan::kCtrlEnd: return ctrl::kDeleteToEnd;
    case scan::kIns: return ctrl::kInsert;
    case scan::kDel: return kDel;
    default:
        if ((code >= scan::kF1 && code <= scan::kF10) || code == scan::kF11 || code == scan::kF12) return kIgnored;
        return kRefused;
    }
}

}  // namespace

// The labels take row 25 of the model; a host that shows lines rather than
// the screen leaves them out.
void Console::toggleLabels() {
    ScreenRow& row25 = rowAt(kRows);
    if (frame_.labelsShown) {
        row25 = savedRow25_;
        setsAt(kRows) = savedSets25_;
    } else {
        savedRow25_ = row25;
        savedSets25_ = setsAt(kRows);
        row25 = labelLine();
        setsAt(kRows).fill(0);
    }
    frame_.labelsShown = !frame_.labelsShown;
}

// The cell of byte i of the edited line. The line starts behind the prompt
// and goes on over whole rows below it; a line begun on row 25 goes on in the
// rows that its wraps scrolled up into the bottom of the scrolling area.
void Console::editCell(size_t i, int& row, int& column) const {
    long offset = editColumn_ - 1 + static_cast<long>(i);
    int k = static_cast<int>(offset / kColumns);
    column = static_cast<int>(offset % kColumns) + 1;
    if (k == 0) row = editRow_;
    else if (editRow_ == kRows) row = kScrollRows - (editRows_ - k);
    else row = editRow_ + k;
}

// Makes room for `rows` rows below the line's first one, scrolling where
// the screen ends.
void Console::editMakeRows(int rows) {
    while (editRows_ < rows) {
        if (editRow_ == kRows) {
            scrollArea();
        } else if (editRow_ + editRows_ + 1 > kScrollRows) {
            scrollArea();
            --editRow_;
        }
        ++editRows_;
    }
}

// Draws the edited line from its start, blanks what a longer line showed
// before, and leaves the cursor at the edit position.
void Console::drawEditLine(const Text& line, size_t shownBefore, size_t editPos) {
    // The rows below the first that the prompt and the line fill now.
    const int textRows = line.empty() ? 0 : static_cast<int>((editColumn_ - 1 + static_cast<long>(line.size()) - 1) / kColumns);
    editMakeRows(textRows);
    // A line begun on row 25 does not go on in the row below it.
    frame_.answerFirstRow = editRow_ == kRows ? 0 : editRow_;
    frame_.answerLastRow = editRow_ == kRows ? 0 : editRow_ + textRows;
    int r, c;
    for (size_t i = 0; i < std::max(line.size(), shownBefore); ++i) {
        editCell(i, r, c);
        setCell(r, c, i < line.size() ? static_cast<uint8_t>(line[i]) : kBlank);
    }
    if (editPos < line.size()) {
        editCell(editPos, frame_.cursorRow, frame_.cursorColumn);
    } else if (line.empty()) {
        frame_.cursorRow = editRow_;
        frame_.cursorColumn = editColumn_;
    } else {
        editCell(line.size() - 1, frame_.cursorRow, frame_.cursorColumn);
        ++frame_.cursorColumn;
    }
}

Text Console::lineInput(std::string_view prompt, std::string_view answer) {
    KeyDecoder decoder(true);
    decoder.feed(answer);
    decoder.feed("\n");
    typedAhead_.clear();
    while (auto key = decoder.next(true)) typedAhead_.push_back(*key);
    struct Forget {
        std::deque<KeyText>& keys;
        ~Forget() { keys.clear(); }  // what follows a line end in the answer
    } forget{typedAhead_};
    return lineInput(prompt);
}

Text Console::lineInput(std::string_view prompt) {
    beginOutput();
    for (char c : prompt) writeByte(static_cast<uint8_t>(c));

    editRow_ = frame_.cursorRow;
    editColumn_ = frame_.cursorColumn;
    editRows_ = 0;
    Text line;
    size_t pos = 0;
    size_t shown = 0;
    bool insert = false;

    auto type = [&](uint8_t b) {
        if (insert ? line.size() >= kMaxLine : (pos == line.size() && line.size() >= kMaxLine)) {
            host_.beep();
            return false;
        }
        if (insert || pos == line.size()) line.insert(pos, 1, static_cast<char>(b));
        else line[pos] = static_cast<char>(b);
        ++pos;
        return true;
    };
    // Leaves the cursor behind the text and hands the line to the stream.
    auto closeLine = [&] {
        drawEditLine(line, shown, line.size());
        frame_.answerFirstRow = frame_.answerLastRow = 0;
        for (char c : line) streamByte(static_cast<uint8_t>(c));
    };

    for (;;) {
        drawEditLine(line, shown, pos);
        shown = line.size();
        show();
        HostKey k = nextKey();
        if (k.kind != HostKey::Key) {
            closeLine();
            breakRun(kExitFailure);
        }
        if (const int glyph = typedGlyphOf(k.key); glyph >= 0) {
            type(static_cast<uint8_t>(glyph));
            continue;
        }
        const int code = editorCode(k.key);
        switch (code) {
        case ctrl::kEnter:
            closeLine();
            lineStep();
            return line;
        case ctrl::kBreak:
            closeLine();
            breakRun(kExitSuccess);
        case ctrl::kBackspace:
            if (pos > 0) line.erase(--pos, 1);
            else if (!line.empty()) line.erase(0, 1);
            break;
        case kDel:
            if (pos < line.size()) line.erase(pos, 1);
            break;
        case ctrl::kTab:
            while (type(kBlank) && pos % 8 != 0) {
            }
            break;
        case ctrl::kEsc:
        case ctrl::kEraseLine:
            line.clear();
            pos = 0;
            insert = false;
            break;
        case ctrl::kCursorLeft:
            if (pos > 0) --pos;
            insert = false;
            break;
        case ctrl::kCursorRight:
            if (pos < line.size()) ++pos;
            else type(kBlank);
            insert = false;
            break;
        case ctrl::kCursorHome:
            pos = 0;
            insert = false;
            break;
        case ctrl::kLineEnd:
            pos = line.size();
            insert = false;
            break;
        case ctrl::kWordLeft:
            while (pos > 0 && !isWordByte(static_cast<uint8_t>(line[pos - 1]))) --pos;
            while (pos > 0 && isWordByte(static_cast<uint8_t>(line[pos - 1]))) --pos;
            insert = false;
            break;
        case ctrl::kWordRight:
            while (pos < line.size() && isWordByte(static_cast<uint8_t>(line[pos]))) ++pos;
            while (pos < line.size() && !isWordByte(static_cast<uint8_t>(line[pos]))) ++pos;
            insert = false;
            break;
        case ctrl::kDeleteToEnd:
            line.resize(pos);
            insert = false;
            break;
        case ctrl::kInsert:
            insert = !insert;
            break;
        case ctrl::kLabels:
            toggleLabels();
            break;
        case ctrl::kLineFeed:  // Ctrl-Enter
            insert = false;
            break;
        case kIgnored:
            break;
        default:
            if (code < 256 && isByteKey(static_cast<uint8_t>(code))) type(static_cast<uint8_t>(code));
            else host_.beep();
            break;
        }
    }
}
