/*
 * Turns buffered bytes, from a terminal or from text read as typed, into keys: one byte, or a scan
 * key for keys without a byte of their own. next() runs decode() on the front of buffer_, erases
 * the bytes it used and goes on until a key comes out, so a sequence that stands for no key
 * vanishes silently. When decode() answers NeedMore nothing is erased; the caller feeds more bytes
 * and asks again, or passes final to have the rest taken as it is. afterCr_ is the one thing
 * remembered between steps besides the buffer.
 */
#include "key_decoder.h"

#include <cstdint>
#include <vector>

#include "cp437.h"

namespace {

// The modifier parameter is 1 plus a bit mask in which 4 is Ctrl: 5 gives 4 (Ctrl), 6 gives 5
// (Ctrl and Shift), 2 gives 1 (no Ctrl). The test for > 1 keeps a 0 out, since 0 - 1 has every bit
// set and would pass as Ctrl.
bool hasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// ESC [ ... final: the keys of xterm, VT220, rxvt and the Linux console.
std::optional<KeyText> csiKey(const std::vector<int>& params, char final) {
    // Absent parameters get neutral values: ESC [ A has p1 0 and modifier 1, plain Up, while ESC [
    // 1 ; 5 C has modifier 5, Ctrl-Right.
    int p1 = params.empty() ? 0 : params[0];
    int modifier = params.size() > 1 ? params[1] : 1;
    // rxvt marks Ctrl by the final byte instead of a parameter: ESC [ 7 ^ is Ctrl-Home.
    bool ctrl = hasCtrl(modifier) || final == '^';
    switch (final) {
    case 'A': return scanKey(ctrl ? 141 : scan::Up);
    case 'B': return scanKey(ctrl ? 145 : scan::Down);
    case 'C': return scanKey(ctrl ? scan::CtrlRight : scan::Right);
    case 'D': return scanKey(ctrl ? scan::CtrlLeft : scan::Left);
    case 'H': return scanKey(ctrl ? scan::CtrlHome : scan::Home);
    case 'F': return scanKey(ctrl ? scan::CtrlEnd : scan::End);
    case 'P': return scanKey(scan::F1);
    case 'Q': return scanKey(scan::F1 + 1);
    case 'R': return scanKey(scan::F1 + 2);
    case 'S': return scanKey(scan::F1 + 3);
    case 'Z': return scanKey(15);  // Shift-Tab
    case '~':
    case '^':
        switch (p1) {
        case 1: case 7: return scanKey(ctrl ? scan::CtrlHome : scan::Home);
        case 4: case 8: return scanKey(ctrl ? scan::CtrlEnd : scan::End);
        case 2: return scanKey(ctrl ? 146 : scan::Ins);
        case 3: return scanKey(ctrl ? 147 : scan::Del);
        case 5: return scanKey(ctrl ? 132 : scan::PageUp);
        case 6: return scanKey(ctrl ? scan::CtrlPageDown : scan::PageDown);
        case 11: case 12: case 13: case 14: case 15: return scanKey(static_cast<uint8_t>(scan::F1 + p1 - 11));
        // The numbering leaves out 16, hence a second base: 15 is F1 + 4 and 17 is F1 + 5.
        case 17: case 18: case 19: case 20: case 21: return scanKey(static_cast<uint8_t>(scan::F1 + 5 + p1 - 17));
        case 23: return scanKey(scan::F11);
        case 24: return scanKey(scan::F12);
        default: return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// ESC O final (application cursor keys and F1..F4; rxvt's Ctrl arrows).
std::optional<KeyText> ss3Key(char final) {
    switch (final) {
    case 'A': return scanKey(scan::Up);
    case 'B': return scanKey(scan::Down);
    case 'C': return scanKey(scan::Right);
    case 'D': return scanKey(scan::Left);
    case 'H': return scanKey(scan::Home);
    case 'F': return scanKey(scan::End);
    case 'P': return scanKey(scan::F1);
    case 'Q': return scanKey(scan::F1 + 1);
    case 'R': return scanKey(scan::F1 + 2);
    case 'S': return scanKey(scan::F1 + 3);
    case 'a': return scanKey(141);
    case 'b': return scanKey(145);
    case 'c': return scanKey(scan::CtrlRight);
    case 'd': return scanKey(scan::CtrlLeft);
    case 'M': return KeyText(1, 13);  // keypad Enter
    default: return std::nullopt;
    }
}

// Length of the sequence that a lead byte announces, or 0 for a byte that cannot start one: a
// continuation byte, C0 and C1 (overlong forms only) and F5 upwards (beyond U+10FFFF). decode()
// then takes such a byte as it stands.
size_t utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

// Reads one step from the front of buffer_, which next() guarantees is not empty. used starts at
// 1, so a sequence that fails costs only its first byte and the bytes behind it are decoded afresh
// as keys of their own.
KeyDecoder::Step KeyDecoder::decode(bool final, KeyText& key, size_t& used) {
    const std::string& b = buffer_;
    uint8_t first = static_cast<uint8_t>(b[0]);
    used = 1;

    if (first == 27) {
        // An Esc at the end of the buffer may be the key or the start of a sequence; only final
        // settles it.
        if (b.size() == 1) {
            if (!final) return Step::NeedMore;
            key = KeyText(1, 27);
            return Step::Key;
        }
        char kind = b[1];
        if (kind == '[') {
            // This form has to be tested before the general loop, which would take the second '['
            // (0x5B) as the final byte and leave the letter behind as a typed key.
            if (b.size() >= 3 && b[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
                if (b.size() < 4) {
                    if (!final) return Step::NeedMore;
                } else if (b[3] >= 'A' && b[3] <= 'E') {
                    used = 4;
                    key = scanKey(static_cast<uint8_t>(scan::F1 + b[3] - 'A'));
                    return Step::Key;
                }
                key = KeyText(1, 27);
                return Step::Key;
            }
            std::vector<int> params;
            // -1 means no digit seen since the last ';'. An empty parameter can thus be stored as
            // 0 while ESC [ A stores none: ESC [ ; 5 C gives 0 and 5.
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
                    // The last parameter has no ';' behind it, so it is stored here.
                    if (value >= 0) params.push_back(value);
                    // Set before the lookup, so that an unknown sequence is skipped whole and its
                    // bytes do not show up as typed text.
                    used = i + 1;
                    auto k = csiKey(params, static_cast<char>(c));
                    if (!k) return Step::Skip;
                    key = *k;
                    return Step::Key;
                } else {
                    break;  // not a sequence after all
                }
            }
            // Under 32 bytes the rest is waited for unless final is set. Beyond that the Esc
            // counts as a key, which bounds how much input an endless sequence can hold back.
            if (!final && b.size() < 32) return Step::NeedMore;
            key = KeyText(1, 27);
            return Step::Key;
        }
        if (kind == 'O') {
            if (b.size() < 3) {
                if (!final) return Step::NeedMore;
                key = KeyText(1, 27);
                return Step::Key;
            }
            used = 3;
            auto k = ss3Key(b[2]);
            if (!k) return Step::Skip;
            key = *k;
            return Step::Key;
        }
        key = KeyText(1, 27);  // Esc typed before another key (or Alt+key)
        return Step::Key;
    }

    // Terminals differ in sending 127 or 8 for Backspace; both become 8.
    if (first == 127 || first == 8) {
        key = KeyText(1, 8);
        return Step::Key;
    }
    if (first == 10) {
        if (!lineInput_) {
            key = KeyText(1, 10);
            return Step::Key;
        }
        // With lineInput_, CR LF is one Enter: the CR gives 13 and the LF is dropped. An LF on its
        // own gives 13, and so does the second LF of CR LF LF, because the skipped one has cleared
        // afterCr_.
        if (afterCr_) return Step::Skip;
        key = KeyText(1, 13);
        return Step::Key;
    }
    if (first == 0) {
        key = scanKey(3);  // Ctrl-@
        return Step::Key;
    }
    if (first >= 0x80) {
        size_t n = utf8Length(first);
        if (n == 0) {
            key = KeyText(1, static_cast<char>(first));
            return Step::Key;
        }
        // A character cut off by the end of the buffer is waited for only while the bytes so far
        // fit: E2 82 waits for a third, E2 41 does not.
        if (b.size() < n && !final) {
            bool stillValid = true;
            for (size_t i = 1; i < b.size(); ++i)
                if ((static_cast<uint8_t>(b[i]) & 0xC0) != 0x80) stillValid = false;
            if (stillValid) return Step::NeedMore;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t cp = first & (0xFF >> (n + 1));
        bool valid = b.size() >= n;
        for (size_t i = 1; valid && i < n; ++i) {
            uint8_t c = static_cast<uint8_t>(b[i]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {  // not UTF-8: the byte stands for itself
            key = KeyText(1, static_cast<char>(first));
            return Step::Key;
        }
        // Only a valid character uses all its bytes; one that byteForCodePoint has no byte for is
        // then skipped whole.
        used = n;
        int byte = byteForCodePoint(cp);
        if (byte < 0) return Step::Skip;
        key = KeyText(1, static_cast<char>(byte));
        return Step::Key;
    }
    key = KeyText(1, static_cast<char>(first));
    return Step::Key;
}

// An empty result means either that nothing is buffered or that an unfinished sequence is still
// waiting in buffer_.
std::optional<KeyText> KeyDecoder::next(bool final) {
    while (!buffer_.empty()) {
        KeyText key;
        size_t used = 0;
        Step step = decode(final, key, used);
        if (step == Step::NeedMore) return std::nullopt;
        // Must come before the erase, which removes the byte it looks at.
        afterCr_ = used == 1 && buffer_[0] == '\r';
        buffer_.erase(0, used);
        if (step == Step::Key) return key;
    }
    return std::nullopt;
}
