// Number conversion of typed text, the number texts and the byte-string
// operations.
#include "host/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/run_error.h"

namespace {

// Reads numbers from typed text, writes them back as text, and cuts, searches and fills byte
// strings. numberValue skips leading blanks, hands text that begins with & to radixValue and
// gathers other text into a decimal for strtod; either value passes through checkedValue, which
// raises Overflow when it is not finite. The functions share no state, and those taking counts,
// positions or byte codes raise IllegalFunctionCall when these are out of range.
bool isBlankForNumber(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

double checkedValue(double v) {
    if (!std::isfinite(v)) throw RunError(RunErrorCode::Overflow);
    return v;
}

// Reads up to the first character that is no digit of the radix, a blank included: "1FG" in radix
// 16 gives 1 * 16 + 15 = 31. No digits give 0.
double radixValue(std::string_view digits, int radix) {
    double v = 0;
    for (char raw : digits) {
        char c = upperByte(raw);
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        if (d >= radix) break;
        v = v * radix + d;
    }
    return checkedValue(v);
}

}  // namespace

double numberValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlankForNumber(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '&') {
        std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && upperByte(rest[0]) == 'H') return radixValue(rest.substr(1), 16);
        if (!rest.empty() && upperByte(rest[0]) == 'O') return radixValue(rest.substr(1), 8);
        // Without a letter the digits are octal, so "&17" is 15.
        return radixValue(rest, 8);
    }

    // Collect the accepted characters (blanks dropped) and let strtod do the
    // exact decimal conversion.
    std::string number;
    // The state says what may come next, and the first character that does not fit ends the
    // number. "1 2.5D2x" is gathered as "12.5E2" and stops at x, giving 1250.
    enum { Sign, Mantissa, Fraction, ExpSign, ExpDigits } state = Sign;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        char c = upperByte(text[i]);
        if (isBlankForNumber(static_cast<unsigned char>(c))) continue;
        bool digit = c >= '0' && c <= '9';
        if (state == Sign && (c == '+' || c == '-')) {
            number += c;
            state = Mantissa;
        } else if ((state == Sign || state == Mantissa || state == Fraction) && digit) {
            number += c;
            anyDigit = true;
            if (state == Sign) state = Mantissa;
        } else if ((state == Sign || state == Mantissa) && c == '.') {
            number += c;
            state = Fraction;
        } else if ((state == Mantissa || state == Fraction) && anyDigit && (c == 'E' || c == 'D')) {
            // strtod knows no D exponent, so both marks become E.
            number += 'E';
            state = ExpSign;
        } else if (state == ExpSign && (c == '+' || c == '-')) {
            number += c;
            state = ExpDigits;
        } else if ((state == ExpSign || state == ExpDigits) && digit) {
            number += c;
            state = ExpDigits;
        } else {
            break;
        }
    }
    // A lone sign or point counts as 0; past here at least one mantissa digit exists, so trimming
    // "1E+" leaves "1".
    if (!anyDigit) return 0;
    // A dangling exponent mark or sign is not part of the number.
    while (!number.empty() && (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    return checkedValue(std::strtod(number.c_str(), nullptr));
}

int16_t toInteger(double value) {
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    // The negated test also catches NaN, which fails both comparisons. 32767.5 rounds to 32768 and
    // overflows, while -32768.5 rounds to -32768 and passes.
    if (!(r >= -32768.0 && r <= 32767.0)) throw RunError(RunErrorCode::Overflow);
    return static_cast<int16_t>(r);
}

Text numberText(long n) {
    // Negated as unsigned because the magnitude of the lowest long does not fit in a long.
    unsigned long magnitude = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    return (n < 0 ? "-" : " ") + std::to_string(magnitude);
}

Text formatNumber(long n) { return numberText(n) + " "; }

Text upperCase(std::string_view text) {
    Text out(text);
    for (char& c : out) c = upperByte(c);
    return out;
}

Text substring(std::string_view text, int start, int count) {
    if (start < 1 || count < 0) throw RunError(RunErrorCode::IllegalFunctionCall);
    if (static_cast<size_t>(start) > text.size()) return {};
    // substr stops at the end of the text, so start 4 and count 10 on "HELLO" give "LO".
    return Text(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

Text leftPart(std::string_view text, int count) {
    if (count < 0) throw RunError(RunErrorCode::IllegalFunctionCall);
    return Text(text.substr(0, static_cast<size_t>(count)));
}

Text rightPart(std::string_view text, int count) {
    if (count < 0) throw RunError(RunErrorCode::IllegalFunctionCall);
    // Clamped first, since a count beyond the length would make the unsigned subtraction below
    // wrap.
    size_t n = std::min(text.size(), static_cast<size_t>(count));
    return Text(text.substr(text.size() - n));
}

int findText(int start, std::string_view text, std::string_view pattern) {
    if (start < 1) throw RunError(RunErrorCode::IllegalFunctionCall);
    // An empty text gives 0 even for an empty pattern; in other texts an empty pattern is found at
    // start itself.
    if (text.empty() || static_cast<size_t>(start) > text.size()) return 0;
    size_t at = text.find(pattern, static_cast<size_t>(start - 1));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

Text repeatByte(int count, int byte) {
    if (count < 0 || byte < 0 || byte > 255) throw RunError(RunErrorCode::IllegalFunctionCall);
    return Text(static_cast<size_t>(count), static_cast<char>(byte));
}

Text byteText(int code) {
    if (code < 0 || code > 255) throw RunError(RunErrorCode::IllegalFunctionCall);
    return Text(1, static_cast<char>(code));
}

int firstByte(std::string_view text) {
    if (text.empty()) throw RunError(RunErrorCode::IllegalFunctionCall);
    return static_cast<unsigned char>(text[0]);
}

void assignFixed(std::string_view text, std::span<uint8_t> field) {
    // The loop runs over the field, not the text, so no old bytes survive: "AB" into four bytes
    // gives 65, 66, 32, 32.
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 32;
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * bytes.size(), '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 15];
    }
    return out;
}
