// A folder of 10,000 images catalogued as whole processes, spawn to exit
// (standard streams on /dev/null), in turn with their floors in the same
// run: tavik --list --json -r and tavik --map --json -r against a C program
// that reads each image whole with one read (scan_floor), and tavik --list
// --json --hash -r against the same program hashing each image and each
// file with Nettle once. The images are copies of five disks that cc1541
// wrote (0, 1, 8, 40 and 144 files), in ten folders of 1000. Then the peak
// resident set of each tavik run, over 10,000 images and over 1,000.
//   scan_cost TAVIK SCAN_FLOOR PEAK_RSS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench_run.h"

namespace {

constexpr int kImages = 10000;
constexpr int kFolders = 10;
constexpr int kRounds = 7;

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A disk that cc1541 writes of files of these sizes in bytes (random bytes,
// the same in every run).
std::string cc1541Disk(const std::string& cc1541, const TempDir& dir, const std::string& name,
                       const std::vector<size_t>& sizes) {
    std::mt19937 random(static_cast<unsigned>(sizes.size()));
    std::vector<std::string> argv = {cc1541, "-n", name, "-i", "bx"};
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string bytes(sizes[i], '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string host = dir.file(name + "-" + std::to_string(i) + ".prg");
        writeFile(host, bytes);
        argv.insert(argv.end(), {"-f", "file " + std::to_string(i), "-w", host});
    }
    const std::string image = dir.file(name + ".d64");
    argv.push_back(image);
    if (!succeeded(runQuiet(argv))) {
        std::printf("  cc1541 failed to write the disk %s\n", name.c_str());
        std::exit(1);
    }
    return readFile(image);
}

// The lines a command writes on standard output, counted.
long linesOf(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    long lines = 0;
    for (int c; (c = std::fgetc(p)) != EOF;) lines += c == '\n';
    ::pclose(p);
    return lines;
}

struct Timed {
    const char* what;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

long peakKib(const std::string& peak, const std::string& out, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {peak, out});
    runQuiet(argv);
    return std::atol(readFile(out).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scan_cost TAVIK SCAN_FLOOR PEAK_RSS\n");
        return 2;
    }
    const std::string tavik = absolute(argv[1]), floorProgram = absolute(argv[2]), peak = absolute(argv[3]);
    const std::string cc1541 = findOnPath("cc1541");
    if (cc1541.empty()) {
        std::printf("a folder of images: cc1541 not found on PATH, not measured\n");
        return 0;
    }
    TempDir dir("d64scan");
    std::vector<std::vector<size_t>> files = {{}, {150000}, {}, {}, {}};
    for (size_t i = 0; i < 8; ++i) files[2].push_back(254 * (1 + 7 * i) - 20);
    for (size_t i = 0; i < 40; ++i) files[3].push_back(254 * (1 + i % 24) - 3);
    for (size_t i = 0; i < 144; ++i) files[4].push_back(254 * (1 + i % 4) - 100);
    std::vector<std::string> disks;
    for (size_t d = 0; d < files.size(); ++d)
        disks.push_back(cc1541Disk(cc1541, dir, "disk" + std::to_string(files[d].size()), files[d]));

    const std::string folder = dir.file("images");
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFolders; ++f) std::filesystem::create_directory(folder + "/part" + std::to_string(f));
    for (int i = 0; i < kImages; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/part%d/image%05d.d64", i % kFolders, i);
        writeFile(folder + name, disks[static_cast<size_t>(i) % disks.size()]);
    }

    std::vector<Timed> runs = {
        {"tavik --list --json -r", {tavik, "--list", "--json", "-r", folder}, {}},
        {"floor: one read per image", {floorProgram, folder}, {}},
        {"tavik --map --json -r", {tavik, "--map", "--json", "-r", folder}, {}},
        {"tavik --list --json --hash -r", {tavik, "--list", "--json", "--hash", "-r", folder}, {}},
        {"floor and Nettle on each image and file", {floorProgram, "--hash", folder}, {}},
    };
    // Each once, checked (and the page cache filled).
    for (const Timed& run : runs) {
        const int status = runQuiet(run.argv);
        if (!succeeded(status)) std::printf("  %s failed (status %d)\n", run.what, status);
    }
    for (size_t r : {size_t{0}, size_t{2}, size_t{3}}) {
        std::string command;
        for (const std::string& word : runs[r].argv) command += "'" + word + "' ";
        const long lines = linesOf(command);
        if (lines != kImages) std::printf("  %s wrote %ld lines, not %d\n", runs[r].what, lines, kImages);
    }
    for (int round = 0; round < kRounds; ++round)
        for (Timed& run : runs) {
            double us = 0;
            runQuiet(run.argv, &us);
            run.ms.push_back(us / 1000);
        }

    std::printf("a folder of %d images (copies of 5 disks of 0, 1, 8, 40 and 144 files written by cc1541, in %d\n"
                "folders), spawn to exit, each command in turn with its floor; medians of %d rounds\n",
                kImages, kFolders, kRounds);
    const auto show = [&](const Timed& run, const Timed& floorRun, const char* goal) {
        const double t = median(run.ms), f = median(floorRun.ms);
        std::printf("  %-30s %6.0f ms (quartiles %.0f-%.0f), %s %.0f ms (%.0f-%.0f): %.2f times (goal at most %s)\n",
                    run.what, t, quantile(run.ms, 0.25), quantile(run.ms, 0.75), floorRun.what, f,
                    quantile(floorRun.ms, 0.25), quantile(floorRun.ms, 0.75), f > 0 ? t / f : 0, goal);
    };
    show(runs[0], runs[1], "1.3");
    show(runs[2], runs[1], "1.3");
    show(runs[3], runs[4], "1.2");
    std::printf("  per image: %.1f, %.1f and %.1f us; the floors %.1f and %.1f us\n",
                1000 * median(runs[0].ms) / kImages, 1000 * median(runs[2].ms) / kImages,
                1000 * median(runs[3].ms) / kImages, 1000 * median(runs[1].ms) / kImages,
                1000 * median(runs[4].ms) / kImages);

    std::printf("peak resident set (ru_maxrss) of each, over the %d images and over one folder of %d\n", kImages,
                kImages / kFolders);
    const std::string out = dir.file("peak");
    for (size_t r : {size_t{0}, size_t{2}, size_t{3}}) {
        std::vector<std::string> one = runs[r].argv;
        const long all = peakKib(peak, out, runs[r].argv);
        one.back() = folder + "/part0";
        const long part = peakKib(peak, out, one);
        std::printf("  %-30s %5ld KiB = %.2f MiB, over %d images %ld KiB (goal under 4 MiB)\n", runs[r].what, all,
                    static_cast<double>(all) / 1024, kImages / kFolders, part);
    }
    return 0;
}
