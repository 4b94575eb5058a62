// Images inside archives catalogued as whole processes, spawn to exit, in
// turn with their floor in the same run: tavik --list --json -r over a
// folder of 10,000 zips of one image each (deflate), over 100 .7z sets and
// over 100 .tar.gz sets of 100 images each, against a C program that opens
// each archive with libarchive, reads each member whole and writes the JSON
// line tavik wrote for it (archive_floor). The sets store their images in
// the order of their names, as tar --sort=name and 7z of a sorted list do;
// one more run takes 10 .tar.gz sets that store them in a shuffled order,
// which tavik reads in as few passes as the images it may hold ahead of
// their turn allow. Then the peak resident set of each tavik run.
//   archive_cost TAVIK ARCHIVE_FLOOR PEAK_RSS
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench_run.h"
#include "image_builder.h"
#include "temp_files.h"

namespace {

constexpr int kRounds = 3;

// Disks of files of random bytes (the same in every run), most of each
// disk empty as most collections' disks are.
std::vector<std::string> disks() {
    std::mt19937 random(64);
    std::vector<std::string> out;
    for (const std::vector<size_t>& sizes : std::vector<std::vector<size_t>>{
             {}, {60000}, std::vector<size_t>(8, 1700), std::vector<size_t>(40, 3000)}) {
        ImageBuilder image("BENCH " + std::to_string(sizes.size()), "ab");
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string data(sizes[i], '\0');
            for (char& c : data) c = static_cast<char>(random());
            ImageBuilder::File file;
            file.name = "FILE " + std::to_string(i);
            file.data = std::move(data);
            image.addFile(file);
        }
        out.push_back(image.bytes());
    }
    return out;
}

enum class Kind { Zip, SevenZip, TarGzip };

// An archive of the members (name, bytes) in the order given.
using Members = std::vector<std::pair<std::string, const std::string*>>;

void writeArchive(const std::string& path, Kind kind, const Members& members) {
    archive* a = archive_write_new();
    if (kind == Kind::Zip) {
        archive_write_set_format_zip(a);
        archive_write_zip_set_compression_deflate(a);
    } else if (kind == Kind::SevenZip) {
        archive_write_set_format_7zip(a);
        archive_write_set_options(a, "7zip:compression-level=1");
    } else {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
    }
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
        std::printf("  cannot write %s: %s\n", path.c_str(), archive_error_string(a));
        std::exit(1);
    }
    for (const auto& [name, bytes] : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes->size()));
        archive_write_header(a, e);
        archive_write_data(a, bytes->data(), bytes->size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// sets archives of `each` images, in ten folders.
std::string makeFolder(const TempDir& dir, const std::string& name, Kind kind, const char* ending, int sets, int each,
                       bool shuffled, const std::vector<std::string>& images) {
    const std::string folder = dir.file(name);
    std::filesystem::create_directory(folder);
    std::mt19937 random(7);
    for (int s = 0; s < sets; ++s) {
        const std::string part = folder + numbered("/part%d", s % 10);
        std::filesystem::create_directories(part);
        Members members;
        for (int i = 0; i < each; ++i)
            members.emplace_back(numbered("disk%03d.d64", i),
                                 &images[static_cast<size_t>(s * each + i) % images.size()]);
        if (shuffled) std::shuffle(members.begin(), members.end(), random);
        writeArchive(part + numbered("/set%05d", s) + ending, kind, members);
    }
    return folder;
}

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

struct Timed {
    std::string what;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: archive_cost TAVIK ARCHIVE_FLOOR PEAK_RSS\n");
        return 2;
    }
    const std::string tavik = absolute(argv[1]), floorProgram = absolute(argv[2]), peak = absolute(argv[3]);
    TempDir dir("d64archives");
    const std::vector<std::string> images = disks();
    struct Folder {
        const char* what;
        std::string path;
    };
    const std::vector<Folder> folders = {
        {"10,000 zips of one image", makeFolder(dir, "zips", Kind::Zip, ".zip", 10000, 1, false, images)},
        {"100 .7z sets of 100", makeFolder(dir, "sevens", Kind::SevenZip, ".7z", 100, 100, false, images)},
        {"100 .tar.gz sets of 100", makeFolder(dir, "tars", Kind::TarGzip, ".tar.gz", 100, 100, false, images)},
        {"10 .tar.gz sets of 100, shuffled",
         makeFolder(dir, "shuffled", Kind::TarGzip, ".tar.gz", 10, 100, true, images)},
    };

    std::vector<Timed> runs;
    for (size_t f = 0; f < folders.size(); ++f) {
        const std::string lines = dir.file("lines" + std::to_string(f));
        // tavik's own lines, for the floor to write (and the page cache filled).
        const std::string command = "'" + tavik + "' --list --json -r '" + folders[f].path + "' >'" + lines + "'";
        if (std::system(command.c_str()) != 0) std::printf("  tavik failed on %s\n", folders[f].what);
        runs.push_back({std::string("tavik --list --json -r, ") + folders[f].what,
                        {tavik, "--list", "--json", "-r", folders[f].path}, {}});
        runs.push_back({"floor", {floorProgram, lines, folders[f].path}, {}});
        if (!succeeded(runQuiet(runs.back().argv))) std::printf("  the floor failed on %s\n", folders[f].what);
    }
    for (int round = 0; round < kRounds; ++round)
        for (Timed& run : runs) {
            double us = 0;
            runQuiet(run.argv, &us);
            run.ms.push_back(us / 1000);
        }

    std::printf("images inside archives (disks of 0, 1, 8 and 40 files of random bytes), spawn to exit, each\n"
                "command in turn with its libarchive floor; medians of %d rounds\n",
                kRounds);
    for (size_t r = 0; r < runs.size(); r += 2) {
        const double t = median(runs[r].ms), f = median(runs[r + 1].ms);
        std::printf("  %-50s %6.0f ms, floor %6.0f ms: %.2f times (goal at most 1.3%s)\n", runs[r].what.c_str(), t,
                    f, f > 0 ? t / f : 0, r == 6 ? ", not a goal: passes" : "");
    }
    std::printf("peak resident set (ru_maxrss)\n");
    const std::string out = dir.file("peak");
    for (size_t r = 0; r < runs.size(); r += 2) {
        std::vector<std::string> args = runs[r].argv;
        args.insert(args.begin(), {peak, out});
        runQuiet(args);
        const long kib = std::atol(readFile(out).c_str());
        std::printf("  %-50s %5ld KiB = %.2f MiB\n", runs[r].what.c_str(), kib, static_cast<double>(kib) / 1024);
    }
    return 0;
}
