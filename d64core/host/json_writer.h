// JSON written as it is made, without a tree: objects, arrays, names and
// values, in the compact form, into one buffer that a run keeps from one
// line to the next.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A field's name, as the program gives it: checked as it is compiled to
// need no escape (printable ASCII, no quote, no backslash), so that it is
// written as it is.
class JsonName {
public:
    consteval JsonName(const char* name) : name_(name) {
        for (const char c : name_)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') throw "a field's name that would need an escape";
    }
    std::string_view text() const { return name_; }

private:
    std::string_view name_;
};

// The commas between fields and between values come from the order of the
// calls: a name, then its value; begin, the values, end. Strings as RFC 8259
// has them: a quote and a backslash escaped, the control characters 0 to 31
// as \b \t \n \f \r or else \u00xx (lower-case hex), every other character
// as it is; bytes that are no UTF-8 as U+FFFD, one for each byte that
// cannot begin a character and one for each start of a character cut short
// (the longest start the bytes make, so "\xE2\x82" then "A" is one U+FFFD
// and the A).
class JsonWriter {
public:
    // Starts the next line in the memory of the last.
    void clear();

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // A field's name: the value written next is the field's.
    JsonWriter& key(JsonName name) {
        separate();
        const std::string_view text = name.text();
        char* out = room(text.size() + 3);
        *out++ = '"';
        for (const char c : text) *out++ = c;  // a few bytes: no call of memcpy
        *out++ = '"';
        *out++ = ':';
        used_ = static_cast<size_t>(out - out_.data());
        afterValue_ = false;
        return *this;
    }

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(bool truth);
    void value(std::nullptr_t);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void value(T number) {
        separate();
        char* at = room(24);  // the digits of any 64-bit number, and its sign
        used_ = static_cast<size_t>(std::to_chars(at, at + 24, number).ptr - out_.data());
        afterValue_ = true;
    }

    // A finite number with a fraction (18.5), in its shortest form.
    void value(double number) {
        separate();
        char* at = room(32);
        used_ = static_cast<size_t>(std::to_chars(at, at + 32, number).ptr - out_.data());
        afterValue_ = true;
    }

    template <typename T>
    void field(JsonName name, const T& v) {
        key(name);
        value(v);
    }

    // The line: what was written since clear() (or since take()), and its
    // line end.
    std::string_view endLine();

    // The bytes written since clear() or the last take(), handed on before
    // the line ends, so that a long line never stands whole in memory; the
    // next value still knows whether it follows another. Valid up to the
    // next call.
    size_t size() const { return used_; }
    std::string_view take() {
        const std::string_view bytes(out_.data(), used_);
        used_ = 0;
        return bytes;
    }

private:
    // Room for n more bytes behind those written: where they go.
    char* room(size_t n) {
        if (out_.size() - used_ < n) grow(n);
        return out_.data() + used_;
    }
    void grow(size_t n);
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view bytes) {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void open(char bracket);
    void close(char bracket);
    // A comma, where a value or a name follows another value.
    void separate() {
        if (afterValue_) put(',');
    }
    void quoted(std::string_view text);

    // The buffer, of which the first used_ bytes are written: it only
    // grows, so a run's lines are written into the memory of the longest.
    std::string out_;
    size_t used_ = 0;
    bool afterValue_ = false;
};
