// A folder of 1,000 G64 dumps catalogued as whole processes, spawn to exit
// (standard error on /dev/null), in turn with their floor in the same run:
// tavik --list --json -r against a C program that reads each dump whole
// with one read and writes the line tavik wrote for it (gcr_floor). The
// dumps are copies of five disks that cc1541 wrote with -g (0, 1, 8, 40
// and 144 files), in ten folders of 100. Then the peak resident set of the
// tavik run.
//   gcr_scan_cost TAVIK GCR_FLOOR PEAK_RSS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench_run.h"

namespace {

constexpr int kDumps = 1000;
constexpr int kFolders = 10;
constexpr int kRounds = 7;

struct Timed {
    const char* what;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gcr_scan_cost TAVIK GCR_FLOOR PEAK_RSS\n");
        return 2;
    }
    const std::string tavik = absolute(argv[1]), floorProgram = absolute(argv[2]), peak = absolute(argv[3]);
    const std::string cc1541 = findOnPath("cc1541");
    if (cc1541.empty()) {
        std::printf("a folder of G64 dumps: cc1541 not found on PATH, not measured\n");
        return 0;
    }
    TempDir dir("d64gcrscan");
    const std::vector<std::string> dumps = catalogueDisks(cc1541, dir, true);

    const std::string folder = dir.file("dumps");
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFolders; ++f) std::filesystem::create_directory(folder + "/part" + std::to_string(f));
    for (int i = 0; i < kDumps; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/part%d/dump%04d.g64", i % kFolders, i);
        writeFile(folder + name, dumps[static_cast<size_t>(i) % dumps.size()]);
    }

    Timed list{"tavik --list --json -r", {tavik, "--list", "--json", "-r", folder}, {}};
    // The lines the floor writes: tavik's own, checked to be one per dump.
    const std::string lines = dir.file("lines");
    if (std::system((shellQuoted(list.argv) + "> '" + lines + "'").c_str()) != 0)
        std::printf("  %s failed\n", list.what);
    const std::string written = readFile(lines);
    long count = 0;
    for (char c : written) count += c == '\n';
    if (count != kDumps) std::printf("  %s wrote %ld lines, not %d\n", list.what, count, kDumps);
    Timed floorRun{"floor: one read per dump", {floorProgram, lines, folder}, {}};
    for (int round = 0; round < kRounds; ++round)
        for (Timed* run : {&list, &floorRun}) {
            double us = 0;
            runQuiet(run->argv, &us);
            run->ms.push_back(us / 1000);
        }

    const double t = median(list.ms), f = median(floorRun.ms);
    std::printf("a folder of %d G64 dumps (copies of 5 disks of 0, 1, 8, 40 and 144 files that cc1541 -g wrote, in\n"
                "%d folders), spawn to exit, in turn with the floor; medians of %d rounds\n",
                kDumps, kFolders, kRounds);
    std::printf("  %-24s %6.0f ms (quartiles %.0f-%.0f), %s %.0f ms (%.0f-%.0f): %.2f times (goal at most 3)\n",
                list.what, t, quantile(list.ms, 0.25), quantile(list.ms, 0.75), floorRun.what, f,
                quantile(floorRun.ms, 0.25), quantile(floorRun.ms, 0.75), f > 0 ? t / f : 0);
    std::printf("  per dump: %.1f us; the floor %.1f us\n", 1000 * t / kDumps, 1000 * f / kDumps);
    std::vector<std::string> peakArgv = list.argv;
    const std::string out = dir.file("peak");
    peakArgv.insert(peakArgv.begin(), {peak, out});
    runQuiet(peakArgv);
    const long kib = std::atol(readFile(out).c_str());
    std::printf("  peak resident set (ru_maxrss) of %s: %ld KiB = %.2f MiB (goal under 4 MiB)\n", list.what, kib,
                static_cast<double>(kib) / 1024);
    return 0;
}
