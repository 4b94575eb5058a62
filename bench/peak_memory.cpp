// The peak resident set (ru_maxrss) of each program on its main path, each
// run as the child of the small peak_rss program: tavik showing its first
// screen on an 80x25 pty and quitting with Q, zanto renaming a disk, and
// flawmark adding an error block to a fresh copy of a plain image. The
// floor program of the rename benchmark, a minimal C program, run the same
// way for scale. The largest of a few runs each.
//   peak_memory TAVIK ZANTO FLAWMARK PEAK_RSS RENAME_FLOOR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"
#include "bench_run.h"

namespace {

constexpr int kRuns = 5;

struct Peak {
    long kib = 0;
    int failures = 0;
    int status = 0;
};

void note(Peak& p, int status, const std::string& out) {
    const long kib = std::atol(readFile(out).c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || kib <= 0) {
        ++p.failures;
        p.status = status;
        return;
    }
    p.kib = std::max(p.kib, kib);
}

void report(const char* what, const Peak& p, bool goal) {
    std::printf("  %-44s %5ld KiB = %.2f MiB%s\n", what, p.kib, static_cast<double>(p.kib) / 1024,
                goal ? " (goal at most 2.0 MiB)" : "");
    if (p.failures) std::printf("    %d runs failed (status %d) and are left out\n", p.failures, p.status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: peak_memory TAVIK ZANTO FLAWMARK PEAK_RSS RENAME_FLOOR\n");
        return 2;
    }
    const std::string tavik = absolute(argv[1]), zanto = absolute(argv[2]), flawmark = absolute(argv[3]),
                      peak = absolute(argv[4]), floorProgram = absolute(argv[5]);
    TempDir dir("d64peak");
    const std::string disk = benchImage().bytes();
    const std::string image = dir.file("bench.d64"), copy = dir.file("copy.d64"), out = dir.file("peak");
    writeFile(image, disk);

    Peak viewer, renamer, marker, floorPeak;
    for (int run = 0; run < kRuns; ++run) {
        Child c = spawnOnPty({peak, out, tavik, image});
        const Frame first = readFrame(c.master, Clock::now(), 100);
        note(viewer, endChild(c, first.bytes.empty() ? nullptr : "Q"), out);

        note(renamer, runQuiet({peak, out, zanto, "--name", "NEWNAME", image}), out);

        writeFile(copy, disk);
        note(marker, runQuiet({peak, out, flawmark, "--track", "18", "--error", "23", copy}), out);
        if (readFile(copy).size() != 175531) std::printf("  flawmark added no error block\n");

        note(floorPeak, runQuiet({peak, out, floorProgram, image, "newname"}), out);
    }
    std::printf("peak resident set (ru_maxrss of wait4), the largest of %d runs each\n", kRuns);
    report("tavik IMAGE, first screen, Q (pty)", viewer, true);
    report("zanto --name NEWNAME IMAGE", renamer, true);
    report("flawmark --track 18 --error 23 IMAGE (fresh)", marker, true);
    report("for scale, the rename floor (a C program)", floorPeak, false);
    return 0;
}
