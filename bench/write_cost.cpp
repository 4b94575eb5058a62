// lodek writing an image as a whole process, from the spawn to the end of
// its wait (standard streams on /dev/null), against the floor (a small C
// program that reads the new image's bytes, writes them once to a
// temporary file in the folder, syncs it, renames it over the image and
// syncs the folder), in turn in the same run: lodek add of 20 files that
// fill a disk, lodek new, and lodek add of one file to an image in a folder
// of 5000 other files. Each run starts from the same image, put back
// between runs and not timed.
//   write_cost LODEK WRITE_FLOOR
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_run.h"

namespace {

constexpr int kRounds = 51;

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A command and what is done before each of its runs.
struct Timed {
    std::vector<std::string> argv;
    std::function<void()> before;
};

// Runs each command once (its result kept for the floor), then rounds of
// all of them in turn; the times, one list per command.
std::vector<std::vector<double>> inTurn(const std::vector<Timed>& commands) {
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < commands.size(); ++i) {
            commands[i].before();
            double us = 0;
            const int status = runQuiet(commands[i].argv, &us);
            if (!succeeded(status) && round == 0)
                std::printf("  %s failed (status %d)\n", commands[i].argv[0].c_str(), status);
            times[i].push_back(us);
        }
    return times;
}

void report(const char* what, const std::vector<std::vector<double>>& t) {
    const double l = median(t[0]), f = median(t[1]);
    std::printf("  %s: lodek %.0f us (quartiles %.0f-%.0f), floor %.0f us (%.0f-%.0f): %.2f times (goal at most 1.3)\n",
                what, l, quantile(t[0], 0.25), quantile(t[0], 0.75), f, quantile(t[1], 0.25), quantile(t[1], 0.75),
                f > 0 ? l / f : 0);
}

// lodek's run once, untimed: the image it writes, which the floor writes.
std::string madeBy(const std::vector<std::string>& argv, const std::string& image,
                   const std::function<void()>& before) {
    before();
    if (!succeeded(runQuiet(argv))) std::printf("  %s failed\n", argv[0].c_str());
    return readFile(image);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_cost LODEK WRITE_FLOOR\n");
        return 2;
    }
    const std::string lodek = absolutePath(argv[1]), floorProgram = absolutePath(argv[2]);
    TempDir dir("d64write");
    const std::string empty = dir.file("empty.d64");
    if (!succeeded(runQuiet({lodek, "new", empty, "--name", "BENCH"}))) return 1;
    const std::string blank = readFile(empty);

    // 20 files that fill the disk: 19 of 33 blocks and one of 37 (664).
    std::vector<std::string> add = {lodek, "add", dir.file("full.d64")};
    for (int i = 0; i < 20; ++i) {
        const std::string file = dir.file("file" + std::to_string(i) + ".prg");
        std::string bytes((i < 19 ? 33 : 37) * 254, '\0');
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 31 + static_cast<size_t>(i)) & 0xFF);
        writeFile(file, bytes);
        add.push_back(file);
    }
    const auto putBack = [&](const std::string& image) { return [&blank, image] { writeFile(image, blank); }; };
    std::printf("lodek add of 20 files that fill a disk, lodek new, and lodek add of one file in a folder of\n"
                "5000 others, spawn to exit, each against the floor (read the image's bytes, write them to a\n"
                "temporary file, fsync, rename, fsync the folder), in turn; medians of %d rounds\n",
                kRounds);
    {
        writeFile(dir.file("full.bytes"), madeBy(add, dir.file("full.d64"), putBack(dir.file("full.d64"))));
        report("add of 20 files", inTurn({{add, putBack(dir.file("full.d64"))},
                                          {{floorProgram, dir.file("full.bytes"), dir.file("floor.d64")},
                                           putBack(dir.file("floor.d64"))}}));
    }
    {
        const std::string made = dir.file("new.d64"), floorImage = dir.file("newfloor.d64");
        const auto removed = [](const std::string& path) { return [path] { ::unlink(path.c_str()); }; };
        writeFile(dir.file("new.bytes"), madeBy({lodek, "new", made}, made, removed(made)));
        report("new", inTurn({{{lodek, "new", made}, removed(made)},
                              {{floorProgram, dir.file("new.bytes"), floorImage}, removed(floorImage)}}));
    }
    {
        TempDir crowded("d64crowded");
        for (int i = 0; i < 5000; ++i) writeFile(crowded.file("disk" + std::to_string(i) + ".d64"), "");
        const std::string image = crowded.file("game.d64"), floorImage = crowded.file("floor.d64");
        const std::vector<std::string> one = {lodek, "add", image, add[3]};
        writeFile(dir.file("one.bytes"), madeBy(one, image, putBack(image)));
        report(
            "add of one file beside 5000 others",
            inTurn({{one, putBack(image)}, {{floorProgram, dir.file("one.bytes"), floorImage}, putBack(floorImage)}}));
    }
    return 0;
}
