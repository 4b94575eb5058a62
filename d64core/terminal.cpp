/*
 * Runs a console program on whatever standard output is: changed cells on a terminal, plain text
 * in order elsewhere. runOnTerminal picks the host and runOn builds the Console on it; the host
 * draws in present and ends the output in finish. A terminal starts with LineRenderer, which
 * scrolls along with the shell, and goes over to ScreenRenderer for good once the console reports
 * a full screen. Both renderers remember the cells shown and the cursor's place, so other output
 * that moves the cursor would spoil their next frame. KeyInput holds the terminal in raw mode,
 * with the old settings in globals for the signal handlers.
 */
#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "cp437.h"

namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// Esc is taken as the Esc key.
constexpr int kEscWaitMs = 20;

// The terminal settings to restore. A signal handler needs them, so they are
// the one piece of process-wide state; nothing else reads them.
struct termios gSaved;
// 1 only while gSaved and gRawFd describe a terminal in raw mode. This flag and gResized are
// volatile sig_atomic_t because handlers and normal code share them.
volatile sig_atomic_t gRawActive = 0;
int gRawFd = -1;
volatile sig_atomic_t gResized = 0;

// Called from the KeyInput destructor and from the fatal signal handler; the flag makes a second
// call do nothing. tcsetattr may be called inside a signal handler.
void restoreTerminal() {
    if (gRawActive) {
        ::tcsetattr(gRawFd, TCSANOW, &gSaved);
        gRawActive = 0;
    }
}

// Puts the terminal back, then lets the signal take its default action, so the parent process
// still sees a death by that signal. The signal is blocked while its handler runs, so the raised
// one strikes on return.
void onFatalSignal(int sig) {
    restoreTerminal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Only sets a flag; readMore picks it up when its poll() is interrupted, and the drawing happens
// outside the handler.
void onResize(int) { gResized = 1; }

void installSignalHandlers() {
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onFatalSignal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::sigaction(sig, &sa, nullptr);
    sa.sa_handler = onResize;  // no SA_RESTART: a wait in poll() wakes up to repaint
    ::sigaction(SIGWINCH, &sa, nullptr);
}

bool isBlankCell(uint8_t b) { return b == 32 || b == 0; }

// Also true for an empty range, when from is the row's length.
template <typename Row>
bool blankFrom(const Row& cells, size_t from) {
    return std::all_of(cells.begin() + static_cast<long>(from), cells.end(), isBlankCell);
}

// Both ends are 0-based and inclusive, unlike cellBytes below; nothing is written when to is less
// than from.
void appendCells(std::string& out, const std::array<uint8_t, kColumns>& cells, size_t from, size_t to) {
    const auto& glyphs = utf8Glyphs();
    for (size_t i = from; i <= to; ++i) out.append(glyphs[cells[i]].bytes, glyphs[cells[i]].length);
}

// The UTF-8 bytes of cells [from, to], 1-based.
size_t cellBytes(const std::array<uint8_t, kColumns>& cells, int from, int to) {
    const auto& glyphs = utf8Glyphs();
    size_t n = 0;
    for (int c = from; c <= to; ++c) n += glyphs[cells[static_cast<size_t>(c - 1)]].length;
    return n;
}

// Right for 1 to 999, which covers the rows and columns measured here.
size_t digitCount(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The length of the sequence CSI n X (CSI X for n = 1).
size_t csiLength(int n) { return n == 1 ? 3 : 3 + digitCount(n); }

// An unknown size, from a failed ioctl or a reported 0 rows, counts as the full kRows.
int terminalRows(int fd) {
    struct winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
    return kRows;
}

}  // namespace

namespace ansi {
namespace {
// A missing number means 1 to the terminal, so 1 is left out to save a byte. Terminals take 0 as 1
// too, so a move by nothing must not be sent; the callers here pass at least 1.
std::string csi(int n, char final) { return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final; }
}  // namespace
std::string cursorUp(int n) { return csi(n, 'A'); }
std::string cursorDown(int n) { return csi(n, 'B'); }
std::string cursorForward(int n) { return csi(n, 'C'); }
std::string cursorBack(int n) { return csi(n, 'D'); }
std::string cursorTo(int row, int column) {
    if (row == 1 && column == 1) return std::string(kHome);
    if (column == 1) return "\x1b[" + std::to_string(row) + "H";
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

namespace {

// Does the body of a sequence (the bytes after ESC '[') match the pattern,
// '#' standing for one or more digits?
bool matchesPattern(std::string_view body, std::string_view pattern) {
    // Walks both strings once, with digits taken greedily: "12;40H" matches "#;#H" as 12, ';', 40,
    // 'H', while "H" fails against "#H" for want of a digit.
    size_t i = 0;
    for (char p : pattern) {
        if (p == '#') {
            size_t start = i;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
            if (i == start) return false;
        } else if (i < body.size() && body[i] == p) {
            ++i;
        } else {
            return false;
        }
    }
    // Bytes left over after the pattern are a mismatch too.
    return i == body.size();
}

}  // namespace

// Collects each control in bytes that is not on the list kAllowed, in order and with repeats; an
// empty result means none was found. CR, LF and BEL pass, as does ordinary text.
std::vector<std::string> foreignControls(std::string_view bytes) {
    std::vector<std::string> foreign;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(bytes[i]);
        if (c == 27) {
            // A CSI runs to its final byte 0x40..0x7E.
            size_t j = i + 1;
            bool csi = j < bytes.size() && bytes[j] == '[';
            if (csi) {
                ++j;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
            }
            // Keeps the end inside the string when the sequence is cut short. Esc without '[' is
            // taken with the one byte after it, or alone at the very end.
            size_t end = std::min(j, bytes.size() - 1);
            std::string_view sequence = bytes.substr(i, end - i + 1);
            // A CSI that never reached its final byte is foreign whatever its start looks like;
            // the j test must come first for that.
            bool allowed = csi && j < bytes.size() &&
                           std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](std::string_view p) {
                               return matchesPattern(sequence.substr(2), p);
                           });
            if (!allowed) foreign.emplace_back(sequence);
            // The loop's own ++i then steps past the sequence, so its bytes are not examined again
            // as text.
            i = end;
        } else if ((c < 32 && c != '\r' && c != '\n' && c != '\a') || c == 127) {
            // C2 80 to C2 9F, tested next, are the UTF-8 forms of the control characters U+0080 to
            // U+009F, which some terminals obey like escape sequences.
            foreign.emplace_back(1, static_cast<char>(c));
        } else if (c == 0xC2 && i + 1 < bytes.size() && static_cast<uint8_t>(bytes[i + 1]) >= 0x80 &&
                   static_cast<uint8_t>(bytes[i + 1]) <= 0x9F) {
            foreign.emplace_back(bytes.substr(i, 2));
        }
    }
    return foreign;
}

}  // namespace ansi

// Lines are numbered from the start of the output, not from the top of the window, and termColumn_
// 0 means the column is not known. Cells, when given, must be the target line's contents, already
// on the terminal left of column, because a short step to the right rewrites them.
void LineRenderer::moveTo(std::string& out, long line, int column, const std::array<uint8_t, kColumns>* cells) {
    if (line < termLine_) {
        out += ansi::cursorUp(static_cast<int>(termLine_ - line));
    } else if (line > termLine_) {
        // A line end at the bottom of the terminal scrolls it, as a line
        // end of the model did.
        for (long i = termLine_; i < line; ++i) out += "\r\n";
        // The CR in each line end leaves the cursor in column 1, while moving up keeps the column
        // it had.
        termColumn_ = 1;
    }
    termLine_ = line;
    if (termColumn_ == column) return;
    if (cells && termColumn_ > 0 && column > termColumn_ && column - termColumn_ <= 3) {
        // A few unchanged cells are cheaper to write again than to skip.
        appendCells(out, *cells, static_cast<size_t>(termColumn_ - 1), static_cast<size_t>(column - 2));
    } else {
        // From an unknown column or one too far right, CR gives a sure starting point, and the
        // move goes right from there.
        if (termColumn_ == 0 || column < termColumn_) {
            out += '\r';
            termColumn_ = 1;
        }
        if (column > termColumn_) out += ansi::cursorForward(column - termColumn_);
    }
    termColumn_ = column;
}

std::string LineRenderer::frame(const Console& console) {
    std::string out;
    const long scrolls = console.scrollCount();
    while (!shadow_.empty() && shadow_.begin()->first <= scrolls) shadow_.erase(shadow_.begin());

    std::array<uint8_t, kColumns> blankRow;
    blankRow.fill(32);
    for (int r = 1; r <= kRows; ++r) {
        const long line = r + scrolls;
        const auto& cells = console.rowCells(r);
        auto it = shadow_.find(line);
        // A line not yet in the shadow has never been drawn and is compared with blanks, so an
        // untouched row costs no bytes.
        const auto& old = it == shadow_.end() ? blankRow : it->second;
        size_t first = 0;
        while (first < kColumns && cells[first] == old[first]) ++first;
        if (first == kColumns) continue;
        // Needs no lower bound: the cell at first differs, so the search stops there at the
        // latest.
        size_t last = kColumns - 1;
        while (cells[last] == old[last]) --last;
        moveTo(out, line, static_cast<int>(first) + 1, &cells);
        // Erasing does not move the cursor, so termColumn_ keeps the value moveTo gave it.
        if (blankFrom(cells, first)) {
            out += ansi::kEraseLineRight;
        } else {
            appendCells(out, cells, first, last);
            // After the cell in column 80 the cursor waits at the edge and terminals differ on
            // where it stands, so the column becomes unknown. With last 78 it is column 80; with
            // last 79 it would be 81, hence 0.
            termColumn_ = last + 2 > kColumns ? 0 : static_cast<int>(last) + 2;
        }
        shadow_[line] = cells;
    }
    const int cursorRow = console.cursorRow();
    // The frame ends with the terminal's cursor where the model has it; a model column past the
    // edge is shown at column 80.
    moveTo(out, cursorRow + scrolls, std::min(console.cursorColumn(), kColumns), &console.rowCells(cursorRow));
    return out;
}

// The prompt gets a line of its own: a cursor past column 1 means the current line is in use.
std::string LineRenderer::leave(const Console& console) {
    return console.cursorColumn() > 1 ? "\r\n" : "";
}

namespace {

// How the cursor goes along a row from one column to another.
enum class Along { Stay, Cells, Forward, Back, Return };

// The cheapest way along the row: right by CSI C or by writing the cells
// again, left by CSI D or by CR and then right from column 1.
size_t alongCost(const std::array<uint8_t, kColumns>& cells, int from, int to, Along& how) {
    if (from == to) {
        how = Along::Stay;
        return 0;
    }
    if (to > from) {
        // From column 5 to 8, CSI 3 C takes 4 bytes and three ASCII cells take 3, so the cells
        // win. Cells that need three bytes each in UTF-8 would take 9 and lose.
        const size_t forward = csiLength(to - from);
        // Each cell is at least one byte: a long way is never cheaper written.
        const size_t again = static_cast<size_t>(to - from) > forward ? forward + 1 : cellBytes(cells, from, to - 1);
        // The same limits apply when the cells are ruled out unmeasured: forward + 1 is just a
        // cost that cannot win.
        how = again <= forward ? Along::Cells : Along::Forward;
        return std::min(again, forward);
    }
    Along fromStart;
    // Calls itself only with from = 1, which never leads left again, so it goes one level deep.
    // From column 40 to 3 over ASCII cells: CR and two cells are 3 bytes, CSI 37 D is 5, so Return
    // wins.
    const size_t viaReturn = 1 + alongCost(cells, 1, to, fromStart);
    const size_t back = csiLength(from - to);
    how = back <= viaReturn ? Along::Back : Along::Return;
    return std::min(back, viaReturn);
}

// Must be given the same cells, from and to that alongCost chose how for; otherwise the bytes
// would not match the cost weighed.
void appendAlong(std::string& out, const std::array<uint8_t, kColumns>& cells, int from, int to, Along how) {
    switch (how) {
    case Along::Stay: break;
    case Along::Cells: appendCells(out, cells, static_cast<size_t>(from - 1), static_cast<size_t>(to - 2)); break;
    case Along::Forward: out += ansi::cursorForward(to - from); break;
    case Along::Back: out += ansi::cursorBack(from - to); break;
    case Along::Return: {
        out += '\r';
        Along rest;
        // alongCost reports only Return, so the way on from column 1 is worked out again here.
        alongCost(cells, 1, to, rest);
        appendAlong(out, cells, 1, to, rest);
        break;
    }
    }
}

}  // namespace

// Cells must be the target row as the terminal already shows it left of column, since the way
// there may write those cells again.
std::string ScreenRenderer::moveTo(Cursor at, int row, int column, const Row& cells, int shownRows) {
    // Each way is weighed by its length; only the shortest is built.
    std::string bestLead;
    // The starting bid is the absolute sequence, which works from anywhere: to row 12, column 40
    // it is ESC [ 12 ; 40 H, 4 + 2 + 2 = 8 bytes.
    size_t bestCost = row == 1 && column == 1 ? 3
                      : column == 1           ? 3 + digitCount(row)
                                              : 4 + digitCount(row) + digitCount(column);
    // 0 stands for the absolute sequence; any other way puts its starting column here.
    int bestFrom = 0;
    Along bestAlong = Along::Stay;
    auto consider = [&](std::string lead, int from) {
        Along how;
        const size_t cost = lead.size() + alongCost(cells, from, column, how);
        // Strictly less, so on a tie the earlier candidate stays, the absolute sequence first of
        // all.
        if (cost < bestCost) {
            bestCost = cost;
            bestLead = std::move(lead);
            bestFrom = from;
            bestAlong = how;
        }
    };
    if (at.row == row) {
        consider("\r", 1);
        // Column 81 is the pending wrap, from which relative moves are not reliable. CR is, so the
        // ways through it stay open.
        if (at.column <= kColumns) consider("", at.column);
    } else if (at.row != 0) {
        // A line end on the last shown row could scroll the screen, so it is weighed only for a
        // target within shownRows. From a filled row 5 to row 6, column 1 it costs 2 bytes against
        // 4 for ESC [ 6 H.
        if (row == at.row + 1 && row <= shownRows) consider("\r\n", 1);
        if (at.column <= kColumns)
            consider(row < at.row ? ansi::cursorUp(at.row - row) : ansi::cursorDown(row - at.row), at.column);
    }
    if (bestFrom == 0) return ansi::cursorTo(row, column);
    std::string out = std::move(bestLead);
    appendAlong(out, cells, bestFrom, column, bestAlong);
    return out;
}

std::string ScreenRenderer::frame(const Console& console, int shownRows) {
    std::string out;
    // The clearing makes the blank shadow and the cursor at 1, 1 true, so the loop below then
    // draws a full repaint like any other frame.
    if (!valid_) {
        out += ansi::kHome;
        out += ansi::kEraseScreen;
        for (auto& row : shadow_) row.fill(32);
        valid_ = true;
        at_ = {1, 1};
    }
    for (int r = 1; r <= shownRows; ++r) {
        const Row& cells = console.rowCells(r);
        Row& old = shadow_[static_cast<size_t>(r - 1)];
        if (cells == old) continue;
        size_t c = 0;
        while (c < kColumns) {
            if (cells[c] == old[c]) {
                ++c;
                continue;
            }
            // A run is as many neighbouring changed cells as there are; the unchanged gap after it
            // is left to moveTo, which may write it again if that is shortest.
            size_t end = c;
            while (end + 1 < kColumns && cells[end + 1] != old[end + 1]) ++end;
            if (blankFrom(cells, c)) {
                // Only blanks from here on: erasing the rest of the row is
                // cheaper than writing more than three of them.
                size_t last = kColumns - 1;
                while (cells[last] == old[last]) --last;
                if (last - c + 1 > ansi::kEraseLineRight.size()) {
                    out += moveTo(at_, r, static_cast<int>(c) + 1, cells, shownRows);
                    out += ansi::kEraseLineRight;
                    // The erase leaves the cursor in place, and nothing on this row remains to be
                    // drawn.
                    at_ = {r, static_cast<int>(c) + 1};
                    break;
                }
            }
            out += moveTo(at_, r, static_cast<int>(c) + 1, cells, shownRows);
            appendCells(out, cells, c, end);
            // Column after the run's last cell, 1-based: index 79 gives 81, the pending wrap that
            // moveTo knows.
            at_ = {r, static_cast<int>(end) + 2};
            c = end + 1;
        }
        old = cells;
    }
    const int row = std::min(console.cursorRow(), shownRows);
    const int column = std::min(console.cursorColumn(), kColumns);
    // Sends nothing when the cursor is already right, so an unchanged frame is an empty string.
    if (at_.row != row || at_.column != column) {
        out += moveTo(at_, row, column, console.rowCells(row), shownRows);
        at_ = {row, column};
    }
    return out;
}

std::string ScreenRenderer::leave(const Console& console, int shownRows) {
    int lastUsed = 0;
    for (int r = 1; r <= shownRows; ++r)
        if (!blankFrom(console.rowCells(r), 0)) lastUsed = r;
    int row = std::min(console.cursorRow(), shownRows);
    bool cursorRowFree = console.cursorColumn() == 1 && blankFrom(console.rowCells(row), 0);
    // The prompt goes below all used rows and not above the cursor, whose own row serves if it is
    // blank and the cursor is at its start.
    int target = std::max(cursorRowFree ? row : row + 1, lastUsed + 1);
    if (target <= shownRows) return ansi::cursorTo(target, 1);
    // No free row is left, so a line end on the last row scrolls one into view. With 24 rows shown
    // and row 24 in use, target is 25.
    return ansi::cursorTo(shownRows, 1) + "\r\n";
}

KeyInput::KeyInput(int fd) : fd_(fd), terminal_(::isatty(fd) == 1), decoder_(!terminal_) {
    // Input that is no terminal, or whose settings cannot be read, is left as it is, and
    // gRawActive stays 0.
    if (!terminal_ || ::tcgetattr(fd, &gSaved) != 0) return;
    struct termios raw = gSaved;
    // Keys arrive one by one and unechoed; Ctrl-C, Ctrl-S and Ctrl-V are keys
    // like any other, and CR is not turned into LF. Output goes out as it is
    // written: every line end the host sends is already CR LF.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // With VMIN 1 and VTIME 0 a read returns as soon as one byte is there; the waiting is left to
    // poll().
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Set before the flag, since a handler that sees gRawActive uses gRawFd at once.
    gRawFd = fd;
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) gRawActive = 1;
}

KeyInput::~KeyInput() { restoreTerminal(); }

// Waits up to timeoutMs (0 not at all, -1 without limit) and feeds one read to the decoder. False
// means nothing arrived; the end of the input returns true, and wait() then finds ended_ set.
bool KeyInput::readMore(int timeoutMs, bool* resized) {
    if (ended_) return false;
    struct pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR && gResized) {
            gResized = 0;
            if (resized) *resized = true;
        }
        return false;
    }
    if (ready == 0) return false;
    char buffer[512];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)));
        return true;
    }
    // EINTR and EAGAIN are passing conditions; end of file or another error ends the input for
    // good.
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) ended_ = true;
    return got == 0;
}

// Waits only when the decoder holds the beginning of a sequence, and then at most kEscWaitMs.
// After that next(true) takes what is there as it stands.
HostKey KeyInput::poll() {
    if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
    readMore(0, nullptr);
    if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
    if (decoder_.partial()) {
        // The rest of an escape sequence may still be on its way.
        readMore(kEscWaitMs, nullptr);
        if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
        if (auto k = decoder_.next(true)) return {HostKey::Key, *k};
    }
    // Reached only with no key to give, so keys read before the end of the input come out first.
    return {ended_ ? HostKey::EndOfInput : HostKey::None, {}};
}

HostKey KeyInput::wait(bool* resized) {
    for (;;) {
        if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
        if (decoder_.partial()) {
            if (ended_ || !readMore(kEscWaitMs, nullptr))
                if (auto k = decoder_.next(true)) return {HostKey::Key, *k};
            continue;
        }
        if (ended_) return {HostKey::EndOfInput, {}};
        // Returns to the caller on a resize only if it passed a pointer to learn of it; otherwise
        // the wait goes on.
        bool wasResized = false;
        readMore(-1, &wasResized);
        if (wasResized && resized) {
            *resized = true;
            return {HostKey::None, {}};
        }
    }
}

void KeyInput::discard() {
    decoder_.clear();
    // Drops what was typed but not yet read. Piped input is not flushed, so a script's unread keys
    // stay.
    if (terminal_) ::tcflush(fd_, TCIFLUSH);
}

TerminalHost::TerminalHost(int inFd, int outFd) : outFd_(outFd), keys_(inFd) {}

int TerminalHost::shownRows() {
    // The size is asked once, and again only after the window changed.
    if (rows_ == 0) rows_ = terminalRows(outFd_) >= kRows ? kRows : kScrollRows;
    return rows_;
}

// One write may take only part of the bytes, so it goes on from where the last one stopped. A full
// terminal is waited for in steps of 100 ms.
void TerminalHost::send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p{outFd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            return;  // the terminal is gone; nothing more can be shown
        }
    }
}

void TerminalHost::present(Console& console) {
    // waitKey draws this console again after a resize, so it must outlive the waits for keys.
    last_ = &console;
    console.takeStream();
    if (!screenMode_ && console.fullScreen()) screenMode_ = true;
    std::string out = screenMode_ ? screen_.frame(console, shownRows()) : lines_.frame(console);
    // The bell goes out after the cells and once per frame, however often it was asked for.
    if (bell_) {
        out += '\a';
        bell_ = false;
    }
    if (!out.empty()) send(out);
}

HostKey TerminalHost::waitKey() {
    for (;;) {
        bool resized = false;
        HostKey k = keys_.wait(&resized);
        if (!resized) return k;
        // Makes shownRows ask for the new size. Only screen mode repaints; in line mode the
        // terminal's own text stays, and the wait continues.
        rows_ = 0;
        if (screenMode_ && last_) {
            screen_.invalidate();
            present(*last_);
        }
    }
}

// Sleeps by polling no descriptors; a signal such as a resize can end the pause early.
void TerminalHost::pause(int milliseconds) { ::poll(nullptr, 0, milliseconds); }

void TerminalHost::finish(Console& console) {
    present(console);
    send(screenMode_ ? screen_.leave(console, shownRows()) : lines_.leave(console));
}

std::string streamText(std::string_view stream) {
    std::string out;
    for (char c : stream) {
        // The line end must be tested first, as the same byte also has a glyph in the character
        // set.
        if (c == '\n') out += '\n';
        else out += glyphUtf8(static_cast<uint8_t>(c));
    }
    return out;
}

void StreamHost::present(Console& console) {
    std::string text = streamText(console.takeStream());
    if (text.empty()) return;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(outFd_, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR)) return;
    }
    // Remembered so that finish adds a line end only to an open last line; empty text returns
    // earlier and leaves it unchanged.
    lineOpen_ = text.back() != '\n';
}

void StreamHost::finish(Console& console) {
    present(console);
    if (lineOpen_) {
        ssize_t ignored = ::write(outFd_, "\n", 1);
        (void)ignored;
        lineOpen_ = false;
    }
}

namespace {

// Joins with single spaces and keeps no quoting: the arguments "a b" and "c" become "a b c".
std::string joinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

template <typename Host>
int runOn(Host& host, const std::string& commandLine, int (*entry)(Console&)) {
    Console console(host, commandLine);
    int status = 255;
    try {
        status = entry(console);
    } catch (const std::exception& e) {
        // Not a run error of the program: a fault of this system itself.
        host.finish(console);
        // Written only after finish, so the message lands below the last screen and not inside it.
        std::string message = std::string("internal error: ") + e.what() + "\n";
        ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
        (void)ignored;
        return 255;
    }
    host.finish(console);
    return status;
}

}  // namespace

namespace {

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR)) return;
    }
}

int printHelp(const ProgramInfo& program) {
    // Plain text even on a terminal, and no keys read.
    int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        // Runs the program itself with its help command line. The inner block destroys the host
        // before its input descriptor is closed.
        StreamHost host(none, STDOUT_FILENO);
        runOn(host, program.helpCommandLine, program.entry);
    }
    ::close(none);
    writeAll(STDOUT_FILENO, std::string("More in the manual page: man ") + program.name + "\n");
    return 0;
}

}  // namespace

int runOnTerminal(int argc, char** argv, const ProgramInfo& program) {
    // Both options count only as the sole argument; with others beside them they go to the program
    // as part of its command line.
    if (argc == 2 && std::string_view(argv[1]) == "--help") return printHelp(program);
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        writeAll(STDOUT_FILENO, std::string(program.name) + " (d64tools) " D64_VERSION "\n");
        return 0;
    }
    // Must come before TerminalHost sets raw mode, so that a signal from then on finds the handler
    // that restores the terminal.
    installSignalHandlers();
    const std::string commandLine = joinArguments(argc, argv);
    if (::isatty(STDOUT_FILENO) == 1) {
        struct winsize ws{};
        // Refuses only a size known to be too small: if the ioctl fails or reports 0 columns, the
        // program runs. At 79 columns it stops here with status 1, before raw mode is set.
        if (program.need == TerminalNeed::Screen && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
            (ws.ws_col < kColumns || ws.ws_row < kScrollRows)) {
            writeAll(STDERR_FILENO, "The terminal is too small: " + std::to_string(ws.ws_col) + " columns and " +
                                        std::to_string(ws.ws_row) + " rows; 80 columns and 24 rows are needed.\n");
            return 1;
        }
        TerminalHost host(STDIN_FILENO, STDOUT_FILENO);
        return runOn(host, commandLine, program.entry);
    }
    StreamHost host(STDIN_FILENO, STDOUT_FILENO);
    return runOn(host, commandLine, program.entry);
}
