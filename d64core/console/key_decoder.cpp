// Terminal and pipe bytes to keys: escape sequences of the cursor and
// function keys, UTF-8 characters, line ends.
#include "console/key_decoder.h"

#include <cstdint>
#include <vector>

#include "host/charsets.h"
#include "host/utf8.h"

namespace {

// The modifier parameter is 1 plus a bit mask in which 4 is Ctrl, so 5 (Ctrl) and 6 (Ctrl+Shift)
// pass and 2 (Shift) does not. The test for more than 1 keeps out 0, the value of an empty
// parameter: 0 - 1 has every bit set and would read as Ctrl.
bool hasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// ESC [ ... final: the keys of xterm, VT220, rxvt and the Linux console.
std::optional<KeyText> csiKey(const std::vector<int>& params, char final) {
    int p1 = params.empty() ? 0 : params[0];
    // A sequence without a second number counts as unmodified: ESC [ C is Right, while ESC [ 1 ; 5
    // C is Ctrl-Right.
    int modifier = params.size() > 1 ? params[1] : 1;
    // rxvt marks Ctrl by ending the sequence in ^ instead of ~, with no modifier parameter.
    bool ctrl = hasCtrl(modifier) || final == '^';
    switch (final) {
    case 'A': return scanKey(ctrl ? scan::kCtrlUp : scan::kUp);
    case 'B': return scanKey(ctrl ? scan::kCtrlDown : scan::kDown);
    case 'C': return scanKey(ctrl ? scan::kCtrlRight : scan::kRight);
    case 'D': return scanKey(ctrl ? scan::kCtrlLeft : scan::kLeft);
    case 'H': return scanKey(ctrl ? scan::kCtrlHome : scan::kHome);
    case 'F': return scanKey(ctrl ? scan::kCtrlEnd : scan::kEnd);
    case 'P': return scanKey(scan::kF1);
    case 'Q': return scanKey(scan::kF2);
    case 'R': return scanKey(scan::kF3);
    case 'S': return scanKey(scan::kF4);
    case 'Z': return scanKey(scan::kShiftTab);
    case '~':
    case '^':
        switch (p1) {
        case 1: case 7: return scanKey(ctrl ? scan::kCtrlHome : scan::kHome);
        case 4: case 8: return scanKey(ctrl ? scan::kCtrlEnd : scan::kEnd);
        case 2: return scanKey(ctrl ? scan::kCtrlIns : scan::kIns);
        case 3: return scanKey(ctrl ? scan::kCtrlDel : scan::kDel);
        case 5: return scanKey(ctrl ? scan::kCtrlPageUp : scan::kPageUp);
        case 6: return scanKey(ctrl ? scan::kCtrlPageDown : scan::kPageDown);
        // The numbers skip 16, hence two runs: 15 gives 59 + 4 = 63 (F5) and 17 gives 59 + 5 = 64
        // (F6). F11 and F12 have scan codes outside that run and need their own cases.
        case 11: case 12: case 13: case 14: case 15: return scanKey(static_cast<uint8_t>(scan::kF1 + p1 - 11));
        case 17: case 18: case 19: case 20: case 21: return scanKey(static_cast<uint8_t>(scan::kF1 + 5 + p1 - 17));
        case 23: return scanKey(scan::kF11);
        case 24: return scanKey(scan::kF12);
        default: return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// ESC O final (application cursor keys and F1..F4; rxvt's Ctrl arrows).
std::optional<KeyText> ss3Key(char final) {
    switch (final) {
    case 'A': return scanKey(scan::kUp);
    case 'B': return scanKey(scan::kDown);
    case 'C': return scanKey(scan::kRight);
    case 'D': return scanKey(scan::kLeft);
    case 'H': return scanKey(scan::kHome);
    case 'F': return scanKey(scan::kEnd);
    case 'P': return scanKey(scan::kF1);
    case 'Q': return scanKey(scan::kF2);
    case 'R': return scanKey(scan::kF3);
    case 'S': return scanKey(scan::kF4);
    case 'a': return scanKey(scan::kCtrlUp);
    case 'b': return scanKey(scan::kCtrlDown);
    case 'c': return scanKey(scan::kCtrlRight);
    case 'd': return scanKey(scan::kCtrlLeft);
    case 'M': return byteKey(ctrl::kEnter);  // keypad Enter
    default: return std::nullopt;
    }
}

}  // namespace

// Decodes one key from the front of buffer_, which must not be empty. It removes nothing itself:
// next() erases `used` bytes after Key or Skip, and ignores `used` after NeedMore. With final set
// it never answers NeedMore.
KeyDecoder::Step KeyDecoder::decode(bool final, KeyText& key, size_t& used) {
    const std::string& b = buffer_;
    uint8_t first = static_cast<uint8_t>(b[0]);
    // Where a sequence turns out not to be one, this stays 1: only the Esc is consumed, and the
    // bytes behind it are decoded as keys of their own.
    used = 1;

    if (first == ctrl::kEsc) {
        if (b.size() == 1) {
            if (!final) return Step::NeedMore;
            key = byteKey(ctrl::kEsc);
            return Step::Key;
        }
        char kind = b[1];
        if (kind == '[') {
            // Tested before the general loop because the second [ lies in the range of final
            // bytes: the loop would end the sequence there and leave the letter to be typed.
            if (b.size() >= 3 && b[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
                if (b.size() < 4) {
                    if (!final) return Step::NeedMore;
                } else if (b[3] >= 'A' && b[3] <= 'E') {
                    used = 4;
                    key = scanKey(static_cast<uint8_t>(scan::kF1 + b[3] - 'A'));
                    return Step::Key;
                }
                key = byteKey(ctrl::kEsc);
                return Step::Key;
            }
            std::vector<int> params;
            // -1 means no digit since the last separator, which tells an empty parameter from a
            // typed 0. ESC [ ; 5 A yields 0 and 5; ESC [ A yields no parameters.
            int value = -1;
            for (size_t i = 2; i < b.size(); ++i) {
                uint8_t c = static_cast<uint8_t>(b[i]);
                if (c >= '0' && c <= '9') {
                    value = (value < 0 ? 0 : value) * 10 + (c - '0');
                    // The cap keeps a long run of digits from overflowing the int.
                    if (value > 9999) value = 9999;
                } else if (c == ';') {
                    params.push_back(value < 0 ? 0 : value);
                    value = -1;
                } else if (c >= 0x20 && c <= 0x3F) {
                    // other parameter or intermediate bytes: kept out of the numbers
                } else if (c >= 0x40 && c <= 0x7E) {
                    if (value >= 0) params.push_back(value);
                    used = i + 1;
                    auto k = csiKey(params, static_cast<char>(c));
                    // `used` already covers the whole sequence, so an unknown key vanishes instead
                    // of leaving its tail as typed text.
                    if (!k) return Step::Skip;
                    key = *k;
                    return Step::Key;
                } else {
                    break;  // not a sequence after all
                }
            }
            // The limit of 32 bytes bounds how much input an ESC [ without a final byte can hold
            // back.
            if (!final && b.size() < 32) return Step::NeedMore;
            key = byteKey(ctrl::kEsc);
            return Step::Key;
        }
        if (kind == 'O') {
            if (b.size() < 3) {
                if (!final) return Step::NeedMore;
                key = byteKey(ctrl::kEsc);
                return Step::Key;
            }
            used = 3;
            auto k = ss3Key(b[2]);
            if (!k) return Step::Skip;
            key = *k;
            return Step::Key;
        }
        key = byteKey(ctrl::kEsc);  // Esc typed before another key (or Alt+key)
        return Step::Key;
    }

    if (first == ctrl::kDelete || first == ctrl::kBackspace) {
        key = byteKey(ctrl::kBackspace);
        return Step::Key;
    }
    if (first == ctrl::kLineFeed) {
        if (!lineInput_) {
            key = byteKey(ctrl::kLineFeed);
            return Step::Key;
        }
        // The Enter was already given for the CR. The flag outlives a call, so the pair counts
        // once even when its two bytes are fed separately.
        if (afterCr_) return Step::Skip;
        key = byteKey(ctrl::kEnter);
        return Step::Key;
    }
    if (first == 0) {
        key = scanKey(scan::kCtrlAt);
        return Step::Key;
    }
    if (first >= 0x80) {
        if (!final && utf8CutShort(b, 0)) return Step::NeedMore;
        // A byte that cannot begin UTF-8, a sequence cut short, an overlong
        // form or a UTF-16 surrogate is no character: it keeps its place as
        // one without a glyph, so that it can never stand for another
        // character (a path that holds it is not found).
        const Utf8Char c = utf8At(b, 0);
        if (!c.valid) {
            key = byteKey(kNoGlyph);
            return Step::Key;
        }
        // Set before the lookup, so a character outside the code page takes one empty place, not
        // one for each of its bytes.
        used = c.length;
        const char32_t cp = c.codePoint;
        const int byte = byteForCodePoint(cp);
        // The glyph key matters for a character such as U+2665, whose byte is 3: as a byte key it
        // would act as Ctrl-C.
        if (byte < 0) key = byteKey(kNoGlyph);
        else if (byte < 32 || byte == ctrl::kDelete) key = glyphKey(static_cast<uint8_t>(byte));
        else key = byteKey(static_cast<uint8_t>(byte));
        return Step::Key;
    }
    key = byteKey(first);
    return Step::Key;
}

// Loops so that skipped bytes do not end the search for a key. An empty result means the buffer is
// empty or holds an unfinished sequence, which partial() tells apart.
std::optional<KeyText> KeyDecoder::next(bool final) {
    while (!buffer_.empty()) {
        KeyText key;
        size_t used = 0;
        Step step = decode(final, key, used);
        if (step == Step::NeedMore) return std::nullopt;
        // Has to come before the erase, while the consumed byte is still at the front. Skipping a
        // line feed clears the flag, so CR LF LF gives two Enters.
        afterCr_ = used == 1 && buffer_[0] == '\r';
        buffer_.erase(0, used);
        if (step == Step::Key) return key;
    }
    return std::nullopt;
}
