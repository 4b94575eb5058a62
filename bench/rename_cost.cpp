// zanto renaming a disk as a whole process, from the spawn to the end of
// its wait (standard streams on /dev/null), against the floor (a small C
// program that opens the image, writes the 16 name bytes, syncs and closes)
// and against cc1541 renaming the same kind of image, in turn in the same
// run; then the same in a folder of 5000 other files, with the image named
// exactly as it exists and in another case than it exists. The latter is
// Game.d64 typed as game.d64: neither the name as typed nor its upper-case
// form (which the programs try next) exists, so it takes a scan of the
// folder.
//   rename_cost ZANTO RENAME_FLOOR
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"
#include "bench_run.h"

namespace {

constexpr int kRounds = 101;
constexpr long kNameAt = 0x16590;

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::string nameBytes(const std::string& image) { return readFile(image).substr(kNameAt, 16); }

// Runs each command once and says whether it succeeded; then rounds of all
// of them in turn; returns the times, one list per command.
std::vector<std::vector<double>> inTurn(const std::vector<std::vector<std::string>>& commands, bool* allOk) {
    *allOk = true;
    for (const auto& c : commands) {
        const int status = runQuiet(c);
        if (!succeeded(status)) {
            std::printf("  %s failed (status %d)\n", c[0].c_str(), status);
            *allOk = false;
        }
    }
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < commands.size(); ++i) {
            double us = 0;
            runQuiet(commands[i], &us);
            times[i].push_back(us);
        }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rename_cost ZANTO RENAME_FLOOR\n");
        return 2;
    }
    const std::string zanto = absolute(argv[1]), floorProgram = absolute(argv[2]);
    const std::string cc1541 = findOnPath("cc1541");
    const std::string disk = benchImage().bytes();

    {
        TempDir dir("d64rename");
        const std::string a = dir.file("zanto.d64"), b = dir.file("floor.d64"), c = dir.file("cc1541.d64");
        for (const std::string& p : {a, b, c}) writeFile(p, disk);
        std::vector<std::vector<std::string>> commands = {{zanto, "--name", "NEWNAME", a},
                                                          {floorProgram, b, "newname"}};
        if (!cc1541.empty()) commands.push_back({cc1541, "-n", "NEWNAME", c});
        std::printf("zanto --name NEWNAME IMAGE, spawn to exit, against the floor (open, pwrite of the 16 name\n"
                    "bytes, fsync, close) and cc1541 -n NEWNAME IMAGE, in turn; medians of %d rounds\n",
                    kRounds);
        bool ok;
        const auto t = inTurn(commands, &ok);
        if (nameBytes(a) == disk.substr(kNameAt, 16)) std::printf("  zanto left the disk name as it was\n");
        const double z = median(t[0]), f = median(t[1]);
        std::printf("  zanto %.0f us (quartiles %.0f-%.0f), floor %.0f us (%.0f-%.0f): %.2f times (goal at most 1.3)\n",
                    z, quantile(t[0], 0.25), quantile(t[0], 0.75), f, quantile(t[1], 0.25), quantile(t[1], 0.75),
                    f > 0 ? z / f : 0);
        if (cc1541.empty()) {
            std::printf("  cc1541 not found on PATH: not compared\n");
        } else {
            const double k = median(t[2]);
            std::printf("  cc1541 %.0f us (%.0f-%.0f): zanto takes %.2f times as long (goal below 1.0);"
                        " cc1541 rewrites the whole image without fsync\n",
                        k, quantile(t[2], 0.25), quantile(t[2], 0.75), k > 0 ? z / k : 0);
        }
    }

    {
        TempDir dir("d64folder");
        constexpr int kOthers = 5000;
        for (int i = 0; i < kOthers; ++i) {
            char name[32];
            static const char* const forms[] = {"disk%04d.d64", "DISK%04d.D64", "notes%04d.txt", "Tape%04d"};
            std::snprintf(name, sizeof name, forms[i % 4], i);
            writeFile(dir.file(name), "");
        }
        writeFile(dir.file("Game.d64"), disk);
        if (::chdir(dir.path().c_str()) != 0) return 1;
        std::printf("the same in a folder of %d other files (a quarter of them *.d64, a quarter *.D64); medians\n"
                    "of %d rounds in turn\n",
                    kOthers, kRounds);
        bool ok;
        const auto t = inTurn({{zanto, "--name", "NEWNAME", "Game.d64"},
                               {floorProgram, "Game.d64", "newname"},
                               {zanto, "--name", "NEWNAME", "game.d64"}},
                              &ok);
        const double z = median(t[0]), f = median(t[1]), s = median(t[2]);
        std::printf("  zanto ... Game.d64 as it exists %.0f us (quartiles %.0f-%.0f), floor %.0f us (%.0f-%.0f):"
                    " %.2f times (goal at most 1.5)\n",
                    z, quantile(t[0], 0.25), quantile(t[0], 0.75), f, quantile(t[1], 0.25), quantile(t[1], 0.75),
                    f > 0 ? z / f : 0);
        std::printf("  zanto ... game.d64 (no goal), found by a scan of the folder: %.0f us (%.0f-%.0f), %.2f times the floor\n",
                    s, quantile(t[2], 0.25), quantile(t[2], 0.75), f > 0 ? s / f : 0);
        if (::chdir("/") != 0) return 1;
    }
    return 0;
}
