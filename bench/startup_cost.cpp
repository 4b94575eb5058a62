// Start-up as a user meets it: from fork() to the last byte of tavik's
// first screen on an 80x25 pty, against cat writing a file of those same
// bytes (captured from tavik once) to the same kind of pty, in turn in the
// same run. The viewer is ended with Q after the last byte, outside the
// time taken.
//   startup_cost TAVIK
#include <cstdio>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"
#include "bench_run.h"

namespace {

constexpr int kRounds = 61;
constexpr int kQuietMs = 30;
constexpr int kPauseMs = 20;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_cost TAVIK\n");
        return 2;
    }
    const std::string tavik = argv[1];
    const std::string cat = findOnPath("cat");
    if (cat.empty()) {
        std::printf("start-up: no cat on PATH, not measured\n");
        return 0;
    }
    TempDir dir("d64start");
    const std::string image = dir.file("bench.d64");
    benchImage().write(image);

    // The first screen, as the pty's reader gets it.
    Child c = spawnOnPty({tavik, image});
    const std::string screen = readFrame(c.master, Clock::now(), 300).bytes;
    endChild(c, "Q");
    if (screen.empty()) {
        std::printf("start-up: tavik drew no screen, not measured\n");
        return 0;
    }
    const std::string copy = dir.file("screen.bin");
    writeFile(copy, screen);

    // cat's pty with the kernel's settings but no output processing, so that
    // the reader gets the same bytes the viewer's raw mode lets through.
    termios plain{};
    {
        int m, s;
        if (::openpty(&m, &s, nullptr, nullptr, nullptr) != 0) return 1;
        ::tcgetattr(s, &plain);
        ::close(m);
        ::close(s);
        plain.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    }

    std::vector<double> viewer, reference;
    int otherBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point forked;
        PtyOptions o;
        o.forkedAt = &forked;
        ::usleep(kPauseMs * 1000);
        Child v = spawnOnPty({tavik, image}, o);
        const Frame f = readFrame(v.master, forked, kQuietMs, 3000);
        endChild(v, "Q");
        if (f.bytes.size() != screen.size()) ++otherBytes;
        viewer.push_back(micros(f.last - forked));

        PtyOptions r = o;
        r.settings = &plain;
        ::usleep(kPauseMs * 1000);
        Child k = spawnOnPty({cat, copy}, r);
        const Frame g = readFrame(k.master, forked, kQuietMs, 3000);
        endChild(k);
        if (g.bytes.size() != screen.size()) ++otherBytes;
        reference.push_back(micros(g.last - forked));
    }

    const double v = median(viewer), k = median(reference);
    std::printf("start-up: fork to the last byte of tavik's first screen (%zu bytes) on a pty, against cat of a\n"
                "file of the same bytes to the same kind of pty, in turn; medians of %d rounds\n",
                screen.size(), kRounds);
    std::printf("  tavik %.0f us (quartiles %.0f-%.0f), cat %.0f us (%.0f-%.0f): %.2f times (goal at most 1.1)\n", v,
                quantile(viewer, 0.25), quantile(viewer, 0.75), k, quantile(reference, 0.25),
                quantile(reference, 0.75), k > 0 ? v / k : 0);
    if (otherBytes) std::printf("  %d runs brought another number of bytes than the first screen\n", otherBytes);
    return 0;
}
