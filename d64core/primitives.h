// Numbers from typed text, byte-string operations, the image file handle,
// numbered run errors and the end of a program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Texts are byte strings: every char is one byte 0..255, compared exactly.
using Text = std::string;

// A numbered run-time error; its message comes from one table.
class RunError {
public:
    explicit RunError(int number) : number_(number) {}
    int number() const { return number_; }
    // The message text of the number, or "Unprintable error" for one the
    // table does not know.
    std::string_view message() const;

private:
    int number_;
};

std::string_view runErrorMessage(int number);

// Thrown by endProgram and by the break; the program's entry catches it and
// returns the status.
struct ProgramEnd {
    int status;
};

[[noreturn]] void endProgram();

// The value of the number written at the start of the text (never fails on
// bad characters; RunError 6 beyond the range of a double).
double numberValue(std::string_view text);
// Rounded to the nearest integer, halves to even; RunError 6 outside
// -32768..32767.
int16_t toInteger(double value);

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

// What a file operation was doing when the host refused it; selects the row
// of the error mapping.
enum class FileOp { OpenForCheck, OpenBinary, Read, Write, Sync, Length };

// The RunError number for a host errno met during op (the one place where
// host errors become run errors).
int runErrorForErrno(FileOp op, int err);

// The path that names an existing file, found case-insensitively component by
// component when the path as given does not exist. Components that match
// nothing are kept as given behind those that were found.
std::string resolvePath(const std::string& path);

// A byte-addressed file, opened for one operation at a time. Positions are
// 1-based byte positions held as 32-bit values. Every failure is a RunError.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens an existing file for reading.
    void openForCheck(const std::string& path);
    // Opens for reading and writing (falling back to writing only, then
    // reading only); a missing file is created empty.
    void openBinary(const std::string& path);
    // n bytes from position; bytes behind the end of the file read as 0.
    Text read(int32_t position, int n);
    void write(int32_t position, std::string_view bytes);
    // Waits until what was written has reached the disk.
    void sync();
    int32_t length();
    // Cuts the file to length bytes (used to undo a write that failed).
    void truncate(int32_t length);
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    void checkOpen() const;
    void adopt(int fd, int refused);
    int fd_ = -1;
};
