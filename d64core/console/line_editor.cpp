// The line editor: what each editing key does to the answer being typed.
#include "console/line_editor.h"

#include <string_view>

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

KeyEffect takenIf(bool taken) { return taken ? KeyEffect::Taken : KeyEffect::Refused; }

}  // namespace

KeyEffect LineEditor::apply(const KeyText& key) {
    if (const int glyph = typedGlyphOf(key); glyph >= 0) return takenIf(type(static_cast<uint8_t>(glyph)));
    const int code = editorCode(key);
    switch (code) {
    case ctrl::kEnter: return KeyEffect::Enter;
    case ctrl::kBreak: return KeyEffect::Break;
    case ctrl::kLabels: return KeyEffect::Labels;
    case ctrl::kBackspace: backspace(); break;
    case kDel: deleteForward(); break;
    case ctrl::kTab: return takenIf(tab());
    case ctrl::kEsc:
    case ctrl::kEraseLine: eraseLine(); break;
    case ctrl::kCursorLeft: moveLeft(); break;
    case ctrl::kCursorRight: return takenIf(moveRight());
    case ctrl::kCursorHome: moveHome(); break;
    case ctrl::kLineEnd: moveEnd(); break;
    case ctrl::kWordLeft: moveWordLeft(); break;
    case ctrl::kWordRight: moveWordRight(); break;
    case ctrl::kDeleteToEnd: deleteToEnd(); break;
    case ctrl::kInsert: toggleInsert(); break;
    case ctrl::kLineFeed: endInsert(); break;  // Ctrl-Enter
    case kIgnored: break;
    default: {
        // A control byte here came as itself, not as the character of its glyph.
        const bool control = code < ' ';
        return takenIf(code < 256 && isByteKey(static_cast<uint8_t>(code)) && type(static_cast<uint8_t>(code), control));
    }
    }
    return KeyEffect::Taken;
}

bool LineEditor::type(uint8_t byte, bool raw) {
    const bool extends = insert_ || cursor_ == text_.size();
    if (extends && text_.size() >= limit_) return false;
    if (extends) {
        text_.insert(cursor_, 1, static_cast<char>(byte));
        raw_.insert(raw_.begin() + static_cast<long>(cursor_), raw);
    } else {
        text_[cursor_] = static_cast<char>(byte);
        raw_[cursor_] = raw;
    }
    ++cursor_;
    return true;
}

bool LineEditor::tab() {
    do {
        if (!type(' ')) return false;
    } while (cursor_ % 8 != 0);
    return true;
}

void LineEditor::erase(size_t at) {
    text_.erase(at, 1);
    raw_.erase(raw_.begin() + static_cast<long>(at));
}

void LineEditor::backspace() {
    if (cursor_ > 0) erase(--cursor_);
    else if (!text_.empty()) erase(0);
}

void LineEditor::deleteForward() {
    if (cursor_ < text_.size()) erase(cursor_);
}

void LineEditor::deleteToEnd() {
    text_.resize(cursor_);
    raw_.resize(cursor_);
    insert_ = false;
}

void LineEditor::eraseLine() {
    text_.clear();
    raw_.clear();
    cursor_ = 0;
    insert_ = false;
}

void LineEditor::toggleInsert() { insert_ = !insert_; }

void LineEditor::moveLeft() {
    if (cursor_ > 0) --cursor_;
    insert_ = false;
}

bool LineEditor::moveRight() {
    bool taken = true;
    if (cursor_ < text_.size()) ++cursor_;
    else taken = type(' ');
    insert_ = false;
    return taken;
}

void LineEditor::moveHome() {
    cursor_ = 0;
    insert_ = false;
}

void LineEditor::moveEnd() {
    cursor_ = text_.size();
    insert_ = false;
}

void LineEditor::moveWordLeft() {
    while (cursor_ > 0 && !isWordByte(static_cast<uint8_t>(text_[cursor_ - 1]))) --cursor_;
    while (cursor_ > 0 && isWordByte(static_cast<uint8_t>(text_[cursor_ - 1]))) --cursor_;
    insert_ = false;
}

void LineEditor::moveWordRight() {
    while (cursor_ < text_.size() && isWordByte(static_cast<uint8_t>(text_[cursor_]))) ++cursor_;
    while (cursor_ < text_.size() && !isWordByte(static_cast<uint8_t>(text_[cursor_]))) ++cursor_;
    insert_ = false;
}
