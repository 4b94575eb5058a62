// The line editor: the answer being typed (its text, the edit position,
// insert mode and the most bytes it takes), one operation for each editing
// key, and the table of keys. It knows no screen: the console shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/keys.h"
#include "host/text.h"

constexpr size_t kMaxLine = 255;  // bytes an answer takes

// What a key asks of the console besides what it did to the answer.
enum class KeyEffect {
    Taken,    // done, or ignored
    Refused,  // a beep: a key that does nothing here, or a byte beyond the limit
    Enter,    // the answer is complete
    Break,    // Ctrl-C or Ctrl-Break: the run ends
    Labels,   // Ctrl-T: the function-key labels shown or hidden
};

// An answer as it was typed: its bytes, and for each whether it is a
// control byte that came as itself (a Ctrl key, or the byte from a pipe)
// rather than as the character whose glyph stands at that byte's place
// (U+263A at 1). The screen shows both alike; as a path they name two files.
struct TypedAnswer {
    Text text;
    std::vector<bool> raw;  // one for each byte of text
};

class LineEditor {
public:
    explicit LineEditor(size_t limit = kMaxLine) : limit_(limit) {}

    const Text& text() const { return text_; }
    TypedAnswer answer() const { return {text_, raw_}; }
    // The edit position: a 0-based offset into the text, at most its length.
    size_t cursor() const { return cursor_; }
    bool insertMode() const { return insert_; }
    size_t limit() const { return limit_; }

    // A key from the keyboard: the operation it names, if any.
    KeyEffect apply(const KeyText& key);

    // The operations. Those that type say whether the limit let them.
    // A byte at the edit position: it overwrites the byte there, or is
    // inserted in insert mode; at the end it extends the text. raw: a
    // control byte that came as itself, not as a character (TypedAnswer).
    bool type(uint8_t byte, bool raw = false);
    // Blanks up to the next multiple of 8 bytes.
    bool tab();
    // The byte left of the edit position; at the start, the one under it.
    void backspace();
    void deleteForward();
    void deleteToEnd();
    // The whole text; the edit position to the start.
    void eraseLine();
    void toggleInsert();
    // The moves end insert mode. Right at the end types a blank.
    void moveLeft();
    bool moveRight();
    void moveHome();
    void moveEnd();
    // To the start of the previous, the next word (letters and digits).
    void moveWordLeft();
    void moveWordRight();
    // Ctrl-Enter: nothing but the end of insert mode.
    void endInsert() { insert_ = false; }

private:
    // The byte at a 0-based offset, taken out of the text.
    void erase(size_t at);

    Text text_;
    std::vector<bool> raw_;  // beside text_, byte for byte
    size_t cursor_ = 0;
    bool insert_ = false;
    size_t limit_;
};
