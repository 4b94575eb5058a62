// Bytes per redraw of the sector view over a recorded session of N and +
// presses: the terminal host as it runs, a reference renderer built on
// ncurses drawing the same frames, and the floor (the UTF-8 bytes of the
// changed cells plus the cheapest cursor moves). Also counts the write()
// calls of each frame.
#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "bench_image.h"
#include "host/glyphs.h"
#include "console/terminal_host.h"
#include "viewer.h"

namespace {

int gWrites = 0;

}  // namespace

// Every write() of this process comes through here, the terminal host's too.
extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    ++gWrites;
    return syscall(SYS_write, fd, buffer, count);
}

namespace {

using Grid = std::array<ScreenRow, kRows>;

// One frame as the terminal host sent it.
struct Recorded {
    Grid cells;
    int row, column;
    size_t bytes;
    int writes;
};

// The terminal host with a look at each frame it sends.
class RecordingHost : public TerminalHost {
public:
    RecordingHost(int in, int out) : TerminalHost(in, out), out_(out) {}
    void present(const Frame& frame) override {
        const off_t before = ::lseek(out_, 0, SEEK_END);
        const int writesBefore = gWrites;
        TerminalHost::present(frame);
        Recorded f;
        f.cells = frame.cells;
        f.row = frame.cursorRow;
        f.column = std::min(frame.cursorColumn, kColumns);
        f.bytes = static_cast<size_t>(::lseek(out_, 0, SEEK_END) - before);
        f.writes = gWrites - writesBefore;
        frames.push_back(f);
    }
    std::vector<Recorded> frames;

private:
    int out_;
};

size_t glyphBytes(uint8_t b) { return GlyphTable::of(TextEncoding::Utf8).length(b); }

size_t digits(int n) { return std::to_string(n).size(); }
size_t csiCost(int n) { return n == 1 ? 3 : 3 + digits(n); }
size_t cupCost(int row, int column) {
    if (row == 1 && column == 1) return 3;
    return column == 1 ? 3 + digits(row) : 4 + digits(row) + digits(column);
}

// The floor of one frame: from the previous grid and cursor to this one,
// the bytes of every changed cell and, before each run of them, the
// cheapest way there (cursor sequence, CR, CR LF, or writing the cells in
// between again).
size_t floorBytes(const Grid& before, int atRow, int atColumn, const Recorded& now) {
    auto horizontal = [&](const std::array<uint8_t, kColumns>& cells, int from, int to) -> size_t {
        if (from == to) return 0;
        if (to > from) {
            size_t again = 0;
            for (int c = from; c < to; ++c) again += glyphBytes(cells[static_cast<size_t>(c - 1)]);
            return std::min(again, csiCost(to - from));
        }
        size_t again = 0;
        for (int c = 1; c < to; ++c) again += glyphBytes(cells[static_cast<size_t>(c - 1)]);
        return std::min(csiCost(from - to), 1 + std::min(again, to > 1 ? csiCost(to - 1) : 0));
    };
    auto move = [&](int row, int column) -> size_t {
        const auto& cells = now.cells[static_cast<size_t>(row - 1)];
        size_t best = cupCost(row, column);
        size_t fromStart = 1 + horizontal(cells, 1, column);
        if (atRow == row) {
            best = std::min(best, fromStart);
            if (atColumn <= kColumns) best = std::min(best, horizontal(cells, atColumn, column));
        } else {
            if (row == atRow + 1) best = std::min(best, fromStart + 1);
            if (atColumn <= kColumns)
                best = std::min(best, csiCost(std::abs(row - atRow)) + horizontal(cells, atColumn, column));
        }
        return best;
    };
    size_t total = 0;
    for (int r = 1; r <= kRows; ++r) {
        const auto& cells = now.cells[static_cast<size_t>(r - 1)];
        const auto& old = before[static_cast<size_t>(r - 1)];
        for (int c = 1; c <= kColumns; ++c) {
            if (cells[static_cast<size_t>(c - 1)] == old[static_cast<size_t>(c - 1)]) continue;
            if (!(atRow == r && atColumn == c)) total += move(r, c);
            total += glyphBytes(cells[static_cast<size_t>(c - 1)]);
            atRow = r;
            atColumn = c + 1;
        }
    }
    if (!(atRow == now.row && atColumn == now.column)) total += move(now.row, now.column);
    return total;
}

// The reference: ncurses drawing each frame's grid into a file.
std::vector<size_t> ncursesBytes(const std::vector<Recorded>& frames) {
    std::setlocale(LC_ALL, "C.UTF-8");
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm", out, in);
    set_term(screen);
    std::vector<size_t> sizes;
    for (const Recorded& f : frames) {
        std::fflush(out);
        const long before = std::ftell(out);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                wchar_t wc[2] = {static_cast<wchar_t>(glyphCodePoint(f.cells[static_cast<size_t>(r)][static_cast<size_t>(c)])), 0};
                cchar_t cc;
                setcchar(&cc, wc, A_NORMAL, 0, nullptr);
                mvadd_wch(r, c, &cc);
            }
        }
        move(f.row - 1, f.column - 1);
        refresh();
        std::fflush(out);
        sizes.push_back(static_cast<size_t>(std::ftell(out) - before));
    }
    endwin();
    delscreen(screen);
    return sizes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main() {
    char dir[] = "/tmp/d64bench-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string image = std::string(dir) + "/bench.d64";
    benchImage().write(image);

    // The recorded session: a long file's chain with N, then + through the
    // track whose sectors differ in one dump row.
    std::string keys = "\r" + std::string(60, 'N') + "G30\r0\r" + std::string(16, '+') + "Q";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 1;
    if (::write(pipeFds[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return 1;
    ::close(pipeFds[1]);
    const std::string outPath = std::string(dir) + "/out.bin";
    FILE* outFile = std::fopen(outPath.c_str(), "w+");
    RecordingHost host(pipeFds[0], fileno(outFile));
    Console console(host);
    runViewer(console, image);
    console.finish();

    // Frames 0 and 1: the catalogue and the chain's first sector; then one
    // frame per N, three for the G prompts and the goto, one per +.
    const std::vector<Recorded>& frames = host.frames;
    std::vector<size_t> reference = ncursesBytes(frames);
    std::vector<double> oursNew, refNew, floorNew, oursRow, refRow, floorRow;
    int minWrites = 1 << 30, maxWrites = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Recorded& f = frames[i];
        const Recorded& prev = frames[i - 1];
        if (f.bytes == 0) continue;  // a wait with nothing new to show
        minWrites = std::min(minWrites, f.writes);
        maxWrites = std::max(maxWrites, f.writes);
        const size_t floor = floorBytes(prev.cells, prev.row, prev.column, f);
        const bool chainStep = i >= 2 && i < 2 + 60;
        const bool oneRowStep = i + 1 < frames.size() && i >= frames.size() - 17;
        if (chainStep) {
            oursNew.push_back(static_cast<double>(f.bytes));
            refNew.push_back(static_cast<double>(reference[i]));
            floorNew.push_back(static_cast<double>(floor));
        } else if (oneRowStep) {
            oursRow.push_back(static_cast<double>(f.bytes));
            refRow.push_back(static_cast<double>(reference[i]));
            floorRow.push_back(static_cast<double>(floor));
        }
    }
    std::printf("redraw bytes, sector view (median over %zu new sectors, %zu one-row changes)\n", oursNew.size(),
                oursRow.size());
    std::printf("  new sector:      ours %.0f  ncurses %.0f  floor %.0f  ours/floor %.3f  ours/ncurses %.3f\n",
                median(oursNew), median(refNew), median(floorNew), median(oursNew) / median(floorNew),
                median(oursNew) / median(refNew));
    std::printf("  one dump row:    ours %.0f  ncurses %.0f  floor %.0f  ours/floor %.3f\n", median(oursRow),
                median(refRow), median(floorRow), median(oursRow) / median(floorRow));
    std::printf("  write() calls per frame: %d to %d\n", minWrites, maxWrites);
    std::remove(outPath.c_str());
    std::remove(image.c_str());
    ::rmdir(dir);
    return 0;
}
