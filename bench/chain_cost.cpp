// The chain as a user meets it: tavik under an 80x25 pty on a disk whose
// first file fills all 664 sectors outside the directory track; from Enter
// on its catalogue line to the last byte of the first sector view, against
// the bare cost of the same work measured in turn in the same run: 664
// times open, pread of 256 bytes and close of the image (plain POSIX calls
// here, following the chain's links), plus one pty round trip.
//   chain_cost TAVIK
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_run.h"
#include "image_builder.h"

namespace {

constexpr int kRounds = 31;
constexpr int kSectors = 664;
constexpr int kPauseMs = 50;  // the same idle time before each timing

// The image offset of a track and sector of a 35-track disk.
long offsetOf(int track, int sector) {
    long index = 0;
    for (int t = 1; t < track; ++t) index += t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17;
    return (index + sector) * 256;
}

// Follows the chain from (track, sector), each sector opened, read and
// closed on its own; returns how many sectors it read.
int walk(const std::string& image, int track, int sector) {
    unsigned char buf[256];
    int n = 0;
    while (track != 0 && n < 1000) {
        const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        if (::pread(fd, buf, sizeof buf, offsetOf(track, sector)) != 256) return -1;
        ::close(fd);
        ++n;
        track = buf[0];
        sector = buf[1];
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chain_cost TAVIK\n");
        return 2;
    }
    const std::string tavik = argv[1];
    TempDir dir("d64chain");
    const std::string image = dir.file("chain.d64");
    ImageBuilder img("CHAIN", "CH");
    img.addFile({"EVERY SECTOR", 130, std::string(254 * kSectors, 'C'), {}, {}});
    img.write(image);

    // Where the chain starts: the first directory entry (18/1, bytes 3 and 4).
    const std::string bytes = readFile(image);
    const long entry = offsetOf(18, 1);
    const int firstTrack = static_cast<unsigned char>(bytes[static_cast<size_t>(entry + 3)]);
    const int firstSector = static_cast<unsigned char>(bytes[static_cast<size_t>(entry + 4)]);
    if (walk(image, firstTrack, firstSector) != kSectors) {
        std::fprintf(stderr, "chain_cost: the image's chain is not %d sectors long\n", kSectors);
        return 1;
    }

    Child echo = echoer();
    drainQuiet(echo.master, 50);
    std::vector<double> viewer, walks, trips, plain;
    size_t frameBytes = 0;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        Child c = spawnOnPty({tavik, image});
        const Frame first = readFrame(c.master, Clock::now(), kPauseMs);
        const auto t0 = Clock::now();
        if (first.bytes.empty() || ::write(c.master, "\r", 1) != 1) {
            ++failures;
            endChild(c);
            continue;
        }
        const Frame view = readFrame(c.master, t0, 20, 3000);
        endChild(c, "Q");
        if (view.bytes.empty()) {
            ++failures;
            continue;
        }
        viewer.push_back(micros(view.last - t0));
        frameBytes = view.bytes.size();

        ::usleep(kPauseMs * 1000);
        const auto t1 = Clock::now();
        walk(image, firstTrack, firstSector);
        const auto t2 = Clock::now();
        if (::write(echo.master, "+", 1) != 1) return 1;
        const Frame back = readFrame(echo.master, t2, 5, 1000);
        const double w = micros(t2 - t1), r = micros(back.last - t2);
        walks.push_back(w);
        trips.push_back(r);
        plain.push_back(w + r);
    }
    endChild(echo, "q");

    const double v = median(viewer), p = median(plain);
    std::printf("the chain: Enter on a file of %d sectors to the last byte of its first sector view (tavik under\n"
                "a pty, %zu bytes), against %d opens, 256-byte preads and closes plus one pty round trip, in turn;\n"
                "medians of %zu rounds\n",
                kSectors, frameBytes, kSectors, viewer.size());
    std::printf("  tavik %.0f us (quartiles %.0f-%.0f); bare work %.0f us (%.0f us the sectors, %.0f us the round trip):"
                " %.2f times (goal at most 1.1)\n",
                v, quantile(viewer, 0.25), quantile(viewer, 0.75), p, median(walks), median(trips), p > 0 ? v / p : 0);
    if (failures) std::printf("  %d rounds brought no frame and are left out\n", failures);
    return 0;
}
