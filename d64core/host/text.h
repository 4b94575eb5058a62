// Texts as byte strings: numbers read from typed text and written as the
// programs print them, and the byte-string operations of the programs
// (1-based positions, 16-bit counts).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Texts are byte strings: every char is one byte 0..255, compared exactly.
using Text = std::string;

// The value of the number written at the start of the text (never fails on
// bad characters; RunError 6 beyond the range of a double).
double numberValue(std::string_view text);
// Rounded to the nearest integer, halves to even; RunError 6 outside
// -32768..32767.
int16_t toInteger(double value);

// Sign position and digits: "-" or a blank, then the digits of the
// magnitude ("-32768" for -32768).
Text numberText(long n);
// The item text of a number: numberText and one trailing blank.
Text formatNumber(long n);

Text upperCase(std::string_view text);
// Positions are 1-based; counts and positions follow the 16-bit rules.
Text substring(std::string_view text, int start, int count);
Text leftPart(std::string_view text, int count);
Text rightPart(std::string_view text, int count);
int findText(int start, std::string_view text, std::string_view pattern);
Text repeatByte(int count, int byte);
Text byteText(int code);
int firstByte(std::string_view text);
// Copies text into the field, padding with blanks (32) or cutting it.
void assignFixed(std::string_view text, std::span<uint8_t> field);
// Each byte as two lower-case hex digits ("a0ff" for bytes 160 and 255).
std::string hexText(std::string_view bytes);
// a..z as A..Z, every other byte unchanged.
inline char upperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
