/*
 * Converts text to numbers, cuts and searches byte strings by 1-based positions, and reads and
 * writes image files, with failures thrown as numbered RunErrors. An open finds the real name
 * through resolvePath where needed and hands the descriptor to adopt, which keeps it only for a
 * regular file. Reading, writing, syncing, measuring and truncating then need that descriptor and
 * throw 52 without it, until close or the destructor gives it up. Failed system calls pass their
 * errno through runErrorForErrno, which picks the number by the operation that failed.
 */
#include "primitives.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct MessageRow {
    int number;
    std::string_view text;
};

// Numbers thrown in the code below have a row here; a new one without a row would show only the
// fallback text of runErrorMessage.
constexpr MessageRow kMessages[] = {
    {5, "Illegal function call"},  {6, "Overflow"},
    {52, "Bad file name or number"}, {53, "File not found"},
    {55, "File already open"},     {56, "FIELD statement active"},
    {57, "Device I/O error"},      {61, "Disk full"},
    {63, "Bad record number"},     {67, "Too many files"},
    {70, "Permission denied"},     {71, "Disk not ready"},
    {72, "Disk-media error"},      {75, "Path/File access error"},
    {76, "Path not found"},
};

bool isBlankForNumber(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Turns an infinite result, such as strtod gives for "1E999", into Overflow.
double checkedValue(double v) {
    if (!std::isfinite(v)) throw RunError(6);
    return v;
}

// Stops at the first character that is no digit of the radix, blanks included: "1F" in hex is 1 *
// 16 + 15 = 31, and "18" in octal is 1. No digits at all give 0. Summing in a double means that a
// long number loses precision instead of wrapping round.
double radixValue(std::string_view digits, int radix) {
    double v = 0;
    for (char raw : digits) {
        char c = upper(raw);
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

std::string_view runErrorMessage(int number) {
    for (const auto& row : kMessages)
        if (row.number == number) return row.text;
    return "Unprintable error";
}

std::string_view RunError::message() const { return runErrorMessage(number_); }

// Leaves by exception, so the stack unwinds to the catcher and destructors such as BinaryFile's
// run on the way.
void endProgram() { throw ProgramEnd{0}; }

// Reads the longest number at the start of the text and ignores the rest: " 1 2.5D3x" collects
// "12.5E3" and gives 12500. Text without a number gives 0, not an error.
double numberValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlankForNumber(static_cast<unsigned char>(text[i]))) ++i;
    // "&H" starts a hex number; "&O" and a bare "&" start an octal one, so "&17" is 15.
    if (i < text.size() && text[i] == '&') {
        std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && upper(rest[0]) == 'H') return radixValue(rest.substr(1), 16);
        if (!rest.empty() && upper(rest[0]) == 'O') return radixValue(rest.substr(1), 8);
        return radixValue(rest, 8);
    }

    // Collect the accepted characters (blanks dropped) and let strtod do the
    // exact decimal conversion.
    std::string number;
    // The state says what may come next: a sign only at the very start or right after the exponent
    // mark, one point, and one exponent after at least one digit. Thus "1-2" ends at the minus and
    // gives 1.
    enum { Sign, Mantissa, Fraction, ExpSign, ExpDigits } state = Sign;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        char c = upper(text[i]);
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
            // strtod knows no 'D' exponent, so both marks are passed on as 'E'.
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
    // A lone sign or point ends here as 0.
    if (!anyDigit) return 0;
    // A dangling exponent mark or sign is not part of the number.
    while (!number.empty() && (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    // strtod expects the decimal point of LC_NUMERIC, so that category must keep '.';
    // localeEncoding sets LC_CTYPE alone.
    return checkedValue(std::strtod(number.c_str(), nullptr));
}

int16_t toInteger(double value) {
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    // The range is checked after rounding: 32767.4 fits, while 32767.5 becomes 32768 and
    // overflows. The negated test also catches a NaN, which fails both comparisons.
    if (!(r >= -32768.0 && r <= 32767.0)) throw RunError(6);
    return static_cast<int16_t>(r);
}

// Changes a to z only; bytes above 127 pass through as they are.
Text upperCase(std::string_view text) {
    Text out(text);
    for (char& c : out) c = upper(c);
    return out;
}

Text substring(std::string_view text, int start, int count) {
    if (start < 1 || count < 0) throw RunError(5);
    // A start behind the end gives empty text; without this test substr would throw out_of_range.
    // A count that is too long is cut: start 4, count 9 of "ABCDE" gives "DE".
    if (static_cast<size_t>(start) > text.size()) return {};
    return Text(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

Text leftPart(std::string_view text, int count) {
    if (count < 0) throw RunError(5);
    return Text(text.substr(0, static_cast<size_t>(count)));
}

// With "ABCDE" and 2 the cut starts at 5 - 2 = 3 and gives "DE". The count is limited to the size
// first, as the unsigned subtraction would wrap otherwise.
Text rightPart(std::string_view text, int count) {
    if (count < 0) throw RunError(5);
    size_t n = std::min(text.size(), static_cast<size_t>(count));
    return Text(text.substr(text.size() - n));
}

// The result is 1-based and counted from the start of the text, not from start: "AB" in "ABCABC"
// from 3 is found at 4. 0 means not found, and an empty pattern is found at start itself.
int findText(int start, std::string_view text, std::string_view pattern) {
    if (start < 1) throw RunError(5);
    if (text.empty() || static_cast<size_t>(start) > text.size()) return 0;
    size_t at = text.find(pattern, static_cast<size_t>(start - 1));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

Text repeatByte(int count, int byte) {
    if (count < 0 || byte < 0 || byte > 255) throw RunError(5);
    return Text(static_cast<size_t>(count), static_cast<char>(byte));
}

Text byteText(int code) {
    if (code < 0 || code > 255) throw RunError(5);
    return Text(1, static_cast<char>(code));
}

int firstByte(std::string_view text) {
    if (text.empty()) throw RunError(5);
    // The cast keeps bytes above 127 positive, where char is signed.
    return static_cast<unsigned char>(text[0]);
}

// Fills the field exactly: longer text is cut, shorter text is followed by blanks, so no old bytes
// of the field remain.
void assignFixed(std::string_view text, std::span<uint8_t> field) {
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 32;
}

// One errno can mean different things: ENOSPC is 67 for an open and 61 for a write, and EINVAL is
// 53, 75 or 63. ENOENT has no case of its own, because both opens deal with it before they call
// this.
int runErrorForErrno(FileOp op, int err) {
    bool open = op == FileOp::OpenForCheck || op == FileOp::OpenBinary;
    switch (err) {
    case EMFILE:
    case ENFILE:
        return 67;
    case ETXTBSY:
    case EAGAIN:
    case ENOLCK:
        return 70;
    case ENOTDIR:
    case ELOOP:
        return open ? 76 : 75;
    case EIO:
        return 57;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return 71;
    case EMEDIUMTYPE:
        return 72;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return open ? 67 : 61;
    case EINVAL:
    case EOVERFLOW:
    case ESPIPE:
        return open ? (op == FileOp::OpenForCheck ? 53 : 75) : 63;
    default:
        break;
    }
    if (op == FileOp::OpenForCheck) {
        if (err == EACCES || err == EPERM) return 75;
        return 53;
    }
    return 75;
}

namespace {

// lstat does not follow links, so a dangling link counts as existing and its name is kept as
// given.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The entry of dir that matches name ignoring case; the first in byte order
// when several do, so the choice never depends on the directory's order.
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(e->d_name, name)) matches.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

// Why an open failed with ENOENT: the file is missing (53), or a folder on
// the way to it is (76).
int missingNumber(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return 53;
    std::string dir = path.substr(0, slash);
    // For a file right under the root, such as "/x", the slash is at 0 and the part before it is
    // empty.
    if (dir.empty()) dir = "/";
    return isDirectory(dir) ? 53 : 76;
}

}  // namespace

// A path that exists as given comes back untouched. Otherwise each component that does not exist
// is replaced by its match: "disks/a.d64" becomes "DISKS/A.D64" where only that is there.
std::string resolvePath(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string next = resolved;
        if (!next.empty() && next.back() != '/') next += '/';
        // A doubled or trailing slash gives an empty part, which needs no search: it only leaves
        // resolved ending in '/', so "a//b" comes out as "a/b".
        if (!part.empty() && !exists(next + part)) {
            std::string found = findIgnoringCase(resolved, part);
            // What cannot be found stays as given, behind the part that was.
            if (found.empty()) return next + path.substr(pos);
            part = found;
        }
        resolved = next + part;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return resolved;
}

BinaryFile::~BinaryFile() { close(); }

// Takes an fd opened with O_NONBLOCK, which keeps a FIFO from blocking the
// open and changes nothing for a regular file: only a regular file is an
// image; anything else is refused with `refused`.
void BinaryFile::adopt(int fd, int refused) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // The caller has given the descriptor away and fd_ does not hold it yet, so it had to be
        // closed before this throw.
        throw RunError(refused);
    }
    fd_ = fd;
}

void BinaryFile::checkOpen() const {
    if (fd_ < 0) throw RunError(52);
}

void BinaryFile::openForCheck(const std::string& path) {
    if (path.empty()) throw RunError(52);
    if (fd_ >= 0) throw RunError(55);
    // The name as given first; only a name that does not exist is looked for
    // in other cases.
    std::string real = path;
    int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        real = resolvePath(path);
        // resolvePath makes system calls that may change errno, so ENOENT is put back when there
        // is no other name to try.
        if (real != path) fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        else errno = ENOENT;
    }
    if (fd < 0) {
        int err = errno;
        throw RunError(err == ENOENT ? missingNumber(real) : runErrorForErrno(FileOp::OpenForCheck, err));
    }
    adopt(fd, 53);
}

void BinaryFile::openBinary(const std::string& path) {
    if (path.empty()) throw RunError(52);
    if (fd_ >= 0) throw RunError(55);
    // The name is resolved before the open, since O_CREAT would make a second file beside one
    // whose name differs only in case.
    std::string real = resolvePath(path);
    int fd = -1;
    int err = 0;
    // Tries the next mode only when access is what failed. A file that opens read-only is accepted
    // here, and a later write to it fails with 75.
    for (int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
        fd = ::open(real.c_str(), mode | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        err = errno;
        if (err != EACCES && err != EPERM && err != EROFS) break;
    }
    // As O_CREAT makes a missing file, ENOENT here points to a missing folder.
    if (fd < 0) throw RunError(err == ENOENT ? 76 : runErrorForErrno(FileOp::OpenBinary, err));
    adopt(fd, 75);
}

// Returns exactly n bytes, or none for a negative n, with zeros behind the end of the file: 4
// bytes from position 9 of a 10-byte file are its last 2 and two zeros.
Text BinaryFile::read(int32_t position, int n) {
    checkOpen();
    if (position < 1) throw RunError(63);
    Text out(static_cast<size_t>(std::max(n, 0)), '\0');
    size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(position - 1) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw RunError(runErrorForErrno(FileOp::Read, errno));
        }
        if (got == 0) break;  // the end of the file: the rest stays 0
        done += static_cast<size_t>(got);
    }
    return out;
}

// pwrite may take only part of the bytes, so the loop goes on behind those done. When a later
// round fails, the earlier bytes are already in the file.
void BinaryFile::write(int32_t position, std::string_view bytes) {
    checkOpen();
    if (position < 1) throw RunError(63);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(position - 1) + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw RunError(runErrorForErrno(FileOp::Write, errno));
        }
        // No progress without an error would otherwise repeat this loop for ever.
        if (put == 0) throw RunError(61);
        done += static_cast<size_t>(put);
    }
}

// A finished write may still sit in the system's cache; fsync waits for the device and reports
// errors that come up only then.
void BinaryFile::sync() {
    checkOpen();
    if (::fsync(fd_) != 0) throw RunError(runErrorForErrno(FileOp::Sync, errno));
}

int32_t BinaryFile::length() {
    checkOpen();
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw RunError(runErrorForErrno(FileOp::Length, errno));
    // A larger file reports INT32_MAX, as the cast could otherwise turn its size into a negative
    // or small number.
    if (st.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(st.st_size);
}

void BinaryFile::truncate(int32_t length) {
    checkOpen();
    // A length beyond the end extends the file with zeros; a negative one fails with EINVAL, which
    // becomes 63.
    if (::ftruncate(fd_, length) != 0) throw RunError(runErrorForErrno(FileOp::Write, errno));
}

void BinaryFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close do nothing, checkOpen refuse further use, and the object ready for
        // another open.
        fd_ = -1;
    }
}
