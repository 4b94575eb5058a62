// A folder of 10,000 images catalogued as whole processes, spawn to exit
// (standard streams on /dev/null), each in turn with its floor in the same
// run: tavik --list and --map -r, as text and as JSON, and --list --json
// --hash -r, each against a C program (scan_floor) handed the images in
// the order tavik took them that opens each, reads it whole with one read,
// closes it and writes as many bytes as tavik wrote for it (in the text
// forms its "NAME:" line and the empty line in front of that included);
// for --hash, the same hashing each image and each file with Nettle once.
// The images are copies of five disks that cc1541 wrote (0, 1, 8, 40 and
// 144 files), in ten folders of 1000. Then the peak resident set of each
// tavik run, over 10,000 images and over 1,000.
//   scan_cost TAVIK SCAN_FLOOR PEAK_RSS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench_run.h"

namespace {

constexpr int kImages = 10000;
constexpr int kFolders = 10;
constexpr int kRounds = 7;

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// What a command writes on standard output.
std::string outputOf(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& word : argv) command += "'" + word + "' ";
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// An image and the bytes the catalogue wrote for it.
struct Written {
    size_t bytes;
    std::string path;
};

// A line of JSON for each image, its "path" among its fields.
std::vector<Written> jsonReports(const std::string& out) {
    std::vector<Written> images;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        const size_t line = (end == std::string::npos ? out.size() : end + 1) - at;
        const size_t key = out.find("\"path\":\"", at);
        const size_t from = key + 8;
        images.push_back({line, key < at + line ? out.substr(from, out.find('"', from) - from) : ""});
        at += line;
    }
    return images;
}

// Text reports in the order of `paths`: each image's "PATH:" line, the
// empty line in front of it (but the first's) and its report.
std::vector<Written> textReports(const std::string& out, const std::vector<Written>& paths) {
    std::vector<size_t> starts;
    for (size_t i = 0, at = 0; i < paths.size(); ++i) {
        const std::string heading = (i == 0 ? "" : "\n") + paths[i].path + ":\n";
        at = out.find(heading, at);
        if (at == std::string::npos) return {};
        starts.push_back(at);
        at += heading.size();
    }
    starts.push_back(out.size());
    std::vector<Written> images;
    for (size_t i = 0; i < paths.size(); ++i) images.push_back({starts[i + 1] - starts[i], paths[i].path});
    return images;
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
    const std::vector<std::string> disks = catalogueDisks(cc1541, dir, false);

    const std::string folder = dir.file("images");
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFolders; ++f) std::filesystem::create_directory(folder + "/part" + std::to_string(f));
    for (int i = 0; i < kImages; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/part%d/image%05d.d64", i % kFolders, i);
        writeFile(folder + name, disks[static_cast<size_t>(i) % disks.size()]);
    }

    // Each catalogue run once, checked (and the page cache filled), and
    // its floor handed the images in its order with the bytes it wrote for
    // each.
    struct Goal {
        Timed tavik;
        bool text;
        bool hash;
        const char* goal;
        Timed floor = {};
    };
    const auto tavikRun = [&](const char* what, std::vector<std::string> args) {
        args.insert(args.begin(), tavik);
        args.push_back(folder);
        return Timed{what, args, {}};
    };
    std::vector<Goal> goals = {
        {tavikRun("tavik --list --json -r", {"--list", "--json", "-r"}), false, false, "1.5"},
        {tavikRun("tavik --list -r", {"--list", "-r"}), true, false, "1.5"},
        {tavikRun("tavik --map --json -r", {"--map", "--json", "-r"}), false, false, "1.7"},
        {tavikRun("tavik --map -r", {"--map", "-r"}), true, false, "1.7"},
        {tavikRun("tavik --list --json --hash -r", {"--list", "--json", "--hash", "-r"}), false, true, "1.2"},
    };
    const std::vector<Written> order = jsonReports(outputOf(goals[0].tavik.argv));
    if (order.size() != kImages) std::printf("  %s wrote %zu lines, not %d\n", goals[0].tavik.what, order.size(), kImages);
    for (size_t g = 0; g < goals.size(); ++g) {
        Goal& goal = goals[g];
        const int status = runQuiet(goal.tavik.argv);
        if (!succeeded(status)) std::printf("  %s failed (status %d)\n", goal.tavik.what, status);
        const std::string out = outputOf(goal.tavik.argv);
        const std::vector<Written> images = goal.text ? textReports(out, order) : jsonReports(out);
        if (images.size() != kImages) std::printf("  %s: %zu reports found, not %d\n", goal.tavik.what, images.size(), kImages);
        std::string list;
        for (const Written& image : images) list += std::to_string(image.bytes) + " " + image.path + "\n";
        const std::string listFile = dir.file("order" + std::to_string(g));
        writeFile(listFile, list);
        goal.floor = {goal.hash ? "floor and Nettle" : "floor", {floorProgram}, {}};
        if (goal.hash) goal.floor.argv.push_back("--hash");
        goal.floor.argv.push_back(listFile);
        if (outputOf(goal.floor.argv).size() != out.size())
            std::printf("  the floor of %s wrote another number of bytes\n", goal.tavik.what);
    }
    for (int round = 0; round < kRounds; ++round)
        for (Goal& goal : goals)
            for (Timed* run : {&goal.tavik, &goal.floor}) {
                double us = 0;
                runQuiet(run->argv, &us);
                run->ms.push_back(us / 1000);
            }

    std::printf("a folder of %d images (copies of 5 disks of 0, 1, 8, 40 and 144 files written by cc1541, in %d\n"
                "folders), spawn to exit, each command in turn with its floor (handed the images in its order:\n"
                "open, one read, close and one write of the bytes it wrote for each; with Nettle's SHA-256 of\n"
                "each image and file for --hash); medians of %d rounds\n",
                kImages, kFolders, kRounds);
    for (const Goal& goal : goals) {
        const double t = median(goal.tavik.ms), f = median(goal.floor.ms);
        std::printf("  %-30s %5.0f ms (quartiles %.0f-%.0f), %s %.0f ms (%.0f-%.0f): %.2f times (goal at most %s)\n",
                    goal.tavik.what, t, quantile(goal.tavik.ms, 0.25), quantile(goal.tavik.ms, 0.75), goal.floor.what,
                    f, quantile(goal.floor.ms, 0.25), quantile(goal.floor.ms, 0.75), f > 0 ? t / f : 0, goal.goal);
        std::printf("  %-30s per image %.1f us, its floor %.1f us\n", "", 1000 * t / kImages, 1000 * f / kImages);
    }

    std::printf("peak resident set (ru_maxrss) of each, over the %d images and over one folder of %d\n", kImages,
                kImages / kFolders);
    const std::string out = dir.file("peak");
    for (const Goal& goal : goals) {
        std::vector<std::string> one = goal.tavik.argv;
        const long all = peakKib(peak, out, goal.tavik.argv);
        one.back() = folder + "/part0";
        const long part = peakKib(peak, out, one);
        std::printf("  %-30s %5ld KiB = %.2f MiB, over %d images %ld KiB (goal under 4 MiB)\n", goal.tavik.what, all,
                    static_cast<double>(all) / 1024, kImages / kFolders, part);
    }
    return 0;
}
