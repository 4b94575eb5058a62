// The stream transcript: the text in order as a redirected output receives
// it, each byte with its character set, and the column counted from the
// last line end, which the zone and tab steps of a stream go by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class StreamTranscript {
public:
    // keepText: whether anything shows the text (a terminal shows the
    // cells instead); the column is counted either way.
    explicit StreamTranscript(bool keepText = true) : keep_(keepText) {}

    // The 1-based column the next byte goes to on the open line.
    int column() const { return column_; }
    // Bytes in order with '\n' line ends, and the character set (a
    // Charset's number) of each.
    const std::string& text() const { return text_; }
    const std::string& sets() const { return sets_; }

    void put(uint8_t b, uint8_t set) {
        if (keep_) {
            text_ += static_cast<char>(b);
            sets_ += static_cast<char>(set);
        }
        ++column_;
    }
    void put(std::string_view bytes, uint8_t set) {
        if (keep_) {
            text_ += bytes;
            sets_.append(bytes.size(), static_cast<char>(set));
        }
        column_ += static_cast<int>(bytes.size());
    }
    void lineEnd() {
        if (keep_) {
            text_ += '\n';
            sets_ += '\0';
        }
        column_ = 1;
    }
    // A line end, unless the line is empty.
    void endOpenLine() {
        if (column_ > 1) lineEnd();
    }

    // The text so far, handed over; the transcript goes on with an empty
    // one on the same line.
    std::string take() {
        std::string out;
        out.swap(text_);
        sets_.clear();
        return out;
    }
    void clear() {
        text_.clear();
        sets_.clear();
    }

private:
    std::string text_;
    std::string sets_;
    int column_ = 1;
    bool keep_;
};
