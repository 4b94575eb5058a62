// The streaming JSON writer: its separators, numbers and strings.
#include "host/json_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace {

// How a byte stands in a string: length 0 as itself, kUtf8 as part of a
// UTF-8 sequence (0x80 and above), else as its escape.
struct Escape {
    uint8_t length = 0;
    char text[7] = {};
};
constexpr uint8_t kUtf8 = 0xFF;

constexpr std::array<Escape, 256> kEscapes = [] {
    std::array<Escape, 256> table{};
    for (int b = 0x80; b < 0x100; ++b) table[b].length = kUtf8;
    constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 0x20; ++b) table[b] = {6, {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]}};
    const auto shortForm = [&](char b, char letter) { table[static_cast<uint8_t>(b)] = {2, {'\\', letter}}; };
    shortForm('\b', 'b');
    shortForm('\t', 't');
    shortForm('\n', 'n');
    shortForm('\f', 'f');
    shortForm('\r', 'r');
    shortForm('"', '"');
    shortForm('\\', '\\');
    return table;
}();

// Of eight bytes (the first in the lowest, as a little-endian machine loads
// them), the high bit of the first that
// does not stand as itself (below 0x20, a quote, a backslash, 0x80 and
// above) and maybe of later ones; 0 when every one stands as itself.
uint64_t specialBytes(uint64_t eight) {
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = kOnes * 0x80;
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v; };
    return (eight | zeroBytes(eight ^ (kOnes * '"')) | zeroBytes(eight ^ (kOnes * '\\')) |
            ((eight - kOnes * 0x20) & ~eight)) &
           kHigh;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 sequence that begins with the byte at (0x80 or more): a whole
// character and its length, or the bytes that one U+FFFD stands for: the
// longest start of a character that they make, at least the first byte.
struct Sequence {
    size_t length;
    bool whole;
};

Sequence sequenceAt(std::string_view text, size_t at) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    size_t length = 0;
    // The range of the second byte; the others are 0x80 to 0xBF. Tighter
    // after E0 and F0 (no overlong form), ED (no surrogate), F4 (none above
    // U+10FFFF).
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return {k, false};
        const uint8_t next = static_cast<uint8_t>(text[at + k]);
        if (next < low || next > high) return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

}  // namespace

void JsonWriter::clear() {
    used_ = 0;
    afterValue_ = false;
}

void JsonWriter::grow(size_t n) { out_.resize(std::max({out_.size() * 2, used_ + n, size_t{4096}})); }

void JsonWriter::open(char bracket) {
    separate();
    put(bracket);
    afterValue_ = false;
}

void JsonWriter::close(char bracket) {
    put(bracket);
    afterValue_ = true;
}

void JsonWriter::value(std::string_view text) {
    separate();
    quoted(text);
    afterValue_ = true;
}

void JsonWriter::value(bool truth) {
    separate();
    put(truth ? "true" : "false");
    afterValue_ = true;
}

void JsonWriter::value(std::nullptr_t) {
    separate();
    put("null");
    afterValue_ = true;
}

std::string_view JsonWriter::endLine() {
    put('\n');
    return {out_.data(), used_};
}

void JsonWriter::quoted(std::string_view text) {
    // Room for the longest the text can become: each byte escaped as
    // \u00xx, and the quotes (a U+FFFD stands for one byte or more).
    char* out = room(6 * text.size() + 2);
    *out++ = '"';
    for (size_t i = 0;;) {
        // The bytes that stand as they are: eight at a time, then one by
        // one up to the next that does not.
        while (std::endian::native == std::endian::little && text.size() - i >= 8) {
            uint64_t eight;
            std::memcpy(&eight, text.data() + i, 8);
            std::memcpy(out, &eight, 8);
            const uint64_t special = specialBytes(eight);
            const size_t plain = special == 0 ? 8 : static_cast<size_t>(std::countr_zero(special)) / 8;
            i += plain;
            out += plain;
            if (plain < 8) break;
        }
        while (i < text.size() && kEscapes[static_cast<uint8_t>(text[i])].length == 0) *out++ = text[i++];
        if (i == text.size()) break;
        const Escape& escape = kEscapes[static_cast<uint8_t>(text[i])];
        if (escape.length != kUtf8) {
            std::memcpy(out, escape.text, sizeof escape.text);
            out += escape.length;
            ++i;
            continue;
        }
        const Sequence sequence = sequenceAt(text, i);
        if (sequence.whole) {
            for (size_t k = 0; k < sequence.length; ++k) *out++ = text[i + k];
        } else {
            std::memcpy(out, kReplacement.data(), kReplacement.size());
            out += kReplacement.size();
        }
        i += sequence.length;
    }
    *out++ = '"';
    used_ = static_cast<size_t>(out - out_.data());
}
