// tavik --extract of a full disk (664 blocks in 20 files) as a whole
// process, from the spawn to the end of its wait, against the floor (a
// small C program that reads the image once and writes the same 20 files,
// each to a temporary name, renamed), in turn in the same run; each run
// into a folder emptied beforehand.
//   extract_cost TAVIK EXTRACT_FLOOR
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_run.h"
#include "image_builder.h"

namespace {

constexpr int kRounds = 101;

void emptyFolder(const std::string& folder) {
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.'))
                ::unlink((folder + "/" + e->d_name).c_str());
        ::closedir(d);
    }
}

// The files of the folder, each once: what a run must have written.
std::string filesWritten(const std::string& folder, int files) {
    std::string all;
    int n = 0;
    for (int i = 0; i < files; ++i) {
        const std::string bytes = readFile(folder + "/FILE " + std::to_string(i) + ".prg");
        all += bytes;
        n += bytes.empty() ? 0 : 1;
    }
    return n == files ? all : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract_cost TAVIK EXTRACT_FLOOR\n");
        return 2;
    }
    const std::string tavik = absolutePath(argv[1]), floorProgram = absolutePath(argv[2]);
    constexpr int kFiles = 20;
    ImageBuilder img("FULL DISK", "FD");
    for (int i = 0; i < kFiles; ++i) {
        const size_t blocks = i == 0 ? 37 : 33;  // 664 in all
        std::string data(254 * blocks, static_cast<char>('a' + i));
        data[0] = 1;
        data[1] = 8;
        img.addFile({"FILE " + std::to_string(i), 130, data, {}, {}});
    }
    TempDir dir("d64extract");
    const std::string image = dir.file("full.d64"), ours = dir.file("tavik"), theirs = dir.file("floor");
    img.write(image);
    ::mkdir(ours.c_str(), 0700);
    ::mkdir(theirs.c_str(), 0700);
    const std::vector<std::vector<std::string>> commands = {{tavik, "--extract", image, "-C", ours},
                                                            {floorProgram, image, theirs}};
    const std::vector<std::string> folders = {ours, theirs};
    for (size_t i = 0; i < commands.size(); ++i) {
        const int status = runQuiet(commands[i]);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  %s failed (status %d)\n", commands[i][0].c_str(), status);
    }
    if (filesWritten(ours, kFiles).empty() || filesWritten(ours, kFiles) != filesWritten(theirs, kFiles))
        std::printf("  tavik and the floor did not write the same 20 files\n");
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < commands.size(); ++i) {
            emptyFolder(folders[i]);
            double us = 0;
            runQuiet(commands[i], &us);
            times[i].push_back(us);
        }
    }
    const double t = median(times[0]), f = median(times[1]);
    std::printf("tavik --extract of a full disk (664 blocks in 20 files) into an empty folder, spawn to exit,\n"
                "against a C program that reads the image once and writes the same files (each to a temporary\n"
                "name, renamed), in turn; medians of %d rounds\n",
                kRounds);
    std::printf("  tavik %.0f us (quartiles %.0f-%.0f), floor %.0f us (%.0f-%.0f): %.2f times (goal at most 1.3)\n", t,
                quantile(times[0], 0.25), quantile(times[0], 0.75), f, quantile(times[1], 0.25),
                quantile(times[1], 0.75), f > 0 ? t / f : 0);
    return 0;
}
