// The built tavik under a pseudo-terminal, in its sector view: from a `+`
// written to the pty to the last byte of the redraw it causes, against the
// pty round trip (an echoing child on the same kind of pty) measured in the
// same run, key by key in turn with the same random spacing before each;
// once with the viewer and this driver on separate CPUs, once with both on
// one CPU. Also how soon a lone Esc is taken, and the processor time of a
// viewer that waits for a key for 3 seconds.
//   pty_latency TAVIK
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"
#include "bench_run.h"

namespace {

constexpr int kKeys = 200;
constexpr int kWarmKeys = 10;
constexpr int kQuietMs = 5;  // the end of a frame: nothing more for this long

// One key written to `master`, and the time to the last byte it brought.
struct Answer {
    double us;
    size_t bytes;
};

Answer press(int master, const char* key) {
    const auto t0 = Clock::now();
    if (::write(master, key, 1) != 1) return {0, 0};
    const Frame f = readFrame(master, t0, kQuietMs, 1000);
    return {micros(f.last - t0), f.bytes.size()};
}

struct Phase {
    std::vector<double> viewer, echo, fixed;
    size_t frameBytes = 0;
    int missing = 0;
};

// The viewer in its sector view on `childCpu`, this driver on `driverCpu`
// (-1: wherever the scheduler puts them). Leaves the viewer running in
// *viewer for the caller to end.
Phase measure(const std::string& tavik, const std::string& image, int driverCpu, int childCpu, Child* viewer) {
    pinTo(driverCpu);
    PtyOptions o;
    o.cpu = childCpu;
    Phase ph;
    *viewer = spawnOnPty({tavik, image}, o);
    readFrame(viewer->master, Clock::now(), 200);
    if (::write(viewer->master, "\r", 1) != 1) return ph;
    readFrame(viewer->master, Clock::now(), 100);

    // A few keys first: the frame size for the fixed answerer, and the
    // viewer's code and the image's pages in memory.
    std::vector<double> sizes;
    for (int i = 0; i < kWarmKeys; ++i) {
        ::usleep(3000);
        sizes.push_back(static_cast<double>(press(viewer->master, "+").bytes));
    }
    ph.frameBytes = static_cast<size_t>(median(sizes));

    Child echo = echoer(childCpu);
    Child fixed = answerer(ph.frameBytes, childCpu);
    drainQuiet(echo.master, 50);
    drainQuiet(fixed.master, 50);

    // The same pause before each of the three, so that each pays the same
    // for a processor that has gone idle in between.
    const std::vector<int> spacing = randomSpacing(kKeys, 2000, 12000);
    for (int i = 0; i < kKeys; ++i) {
        ::usleep(static_cast<useconds_t>(spacing[static_cast<size_t>(i)]));
        const Answer v = press(viewer->master, "+");
        ::usleep(static_cast<useconds_t>(spacing[static_cast<size_t>(i)]));
        const Answer e = press(echo.master, "+");
        ::usleep(static_cast<useconds_t>(spacing[static_cast<size_t>(i)]));
        const Answer f = press(fixed.master, "+");
        if (v.bytes == 0 || e.bytes == 0 || f.bytes == 0) {
            ++ph.missing;
            continue;
        }
        ph.viewer.push_back(v.us);
        ph.echo.push_back(e.us);
        ph.fixed.push_back(f.us);
    }
    endChild(echo, "q");
    endChild(fixed, "q");
    pinTo(-1);
    return ph;
}

void report(const char* where, const Phase& ph, double goal) {
    const double v = median(ph.viewer), e = median(ph.echo), f = median(ph.fixed);
    std::printf("  %s:\n", where);
    std::printf("    tavik %.0f us (quartiles %.0f-%.0f), pty round trip %.0f us (%.0f-%.0f): %.2f times (goal at most %.1f)\n",
                v, quantile(ph.viewer, 0.25), quantile(ph.viewer, 0.75), e, quantile(ph.echo, 0.25),
                quantile(ph.echo, 0.75), e > 0 ? v / e : 0, goal);
    std::printf("    a program that only answers each key with the same %zu bytes: %.0f us, %.2f times\n", ph.frameBytes,
                f, e > 0 ? f / e : 0);
    if (ph.missing) std::printf("    %d keys brought no answer in a second and are left out\n", ph.missing);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pty_latency TAVIK\n");
        return 2;
    }
    const std::string tavik = argv[1];
    TempDir dir("d64pty");
    const std::string image = dir.file("bench.d64");
    benchImage().write(image);

    const std::vector<int> cpus = allowedCpus();
    const int one = cpus.back();
    const int other = cpus.size() > 1 ? cpus[cpus.size() - 2] : -1;

    Child viewer;
    const Phase apart = measure(tavik, image, cpus.size() > 1 ? one : -1, other, &viewer);

    // A lone Esc: in the sector view it ends the run; the first byte of the
    // farewell tells when it was taken.
    drainQuiet(viewer.master, 50);
    const auto escAt = Clock::now();
    if (::write(viewer.master, "\x1b", 1) != 1) return 1;
    struct pollfd p{viewer.master, POLLIN, 0};
    const bool answered = ::poll(&p, 1, 2000) > 0;
    const double escMs = micros(Clock::now() - escAt) / 1000;
    endChild(viewer);

    const Phase together = measure(tavik, image, one, one, &viewer);
    endChild(viewer, "Q");

    // Idle: started, left waiting for 3 seconds, ended with Q.
    Child idle = spawnOnPty({tavik, image});
    const auto idleStart = Clock::now();
    while (Clock::now() - idleStart < std::chrono::seconds(3)) drainQuiet(idle.master, 100);
    struct rusage usage{};
    endChild(idle, "Q", &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    std::printf("key to the last byte of its redraw: + in tavik's sector view under an 80x25 pty, against the\n"
                "pty round trip (one byte echoed by a raw-mode child), %d keys each, in turn, the same random\n"
                "spacing of 2 to 12 ms before each; medians\n",
                kKeys);
    char where[128];
    if (cpus.size() > 1)
        std::snprintf(where, sizeof where, "separate CPUs (driver on CPU %d, programs on CPU %d)", one, other);
    else
        std::snprintf(where, sizeof where, "separate CPUs: only one CPU here, so not pinned at all");
    report(where, apart, 1.3);
    std::snprintf(where, sizeof where, "one CPU (driver and programs on CPU %d)", one);
    report(where, together, 1.5);
    if (!answered)
        std::printf("lone Esc: no answer within 2 s\n");
    else
        std::printf("lone Esc taken after %.1f ms (goal about 20, at most 25)\n", escMs);
    std::printf("idle for 3 s, start included: %.4f CPU-seconds (goal at most 0.005)\n", cpu);
    return 0;
}
