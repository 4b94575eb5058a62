// Collecting a chain of 664 sectors and showing its first sector, against
// opening, reading and closing 664 sectors one by one, in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "geometry.h"
#include "image_builder.h"
#include "binary_file.h"
#include "scripted_host.h"
#include "viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A host that draws nothing and stops at the first wait after the script.
struct QuietHost : ScriptedHost {
    bool wantsStream() const override { return false; }
};

double medianMicros(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    char dir[] = "/tmp/d64chain-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string image = std::string(dir) + "/chain.d64";
    ImageBuilder img("CHAIN", "CH");
    img.addFile({"EVERY SECTOR", 130, std::string(254 * 664, 'C'), {}, {}});
    img.write(image);

    std::vector<double> viewer, plain;
    for (int round = 0; round < 21; ++round) {
        QuietHost host;
        host.stopWhenDone(true);
        host.type("\r");
        Console console(host);
        const auto t0 = Clock::now();
        try {
            runViewer(console, image);
        } catch (const ScriptDone&) {
        }
        viewer.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());

        const auto t1 = Clock::now();
        int n = 0;
        for (int t = 1; t <= kTrackCount && n < 664; ++t) {
            if (t == 18) continue;
            for (int s = 0; s < sectorsInTrack(t) && n < 664; ++s, ++n) {
                BinaryFile f;
                f.openForCheck(image);
                f.read(sectorPosition(t, s), kSectorSize);
                f.close();
            }
        }
        plain.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t1).count());
    }
    const double v = medianMicros(viewer), p = medianMicros(plain);
    std::printf("chain of 664 sectors collected and its first sector shown\n");
    std::printf("  viewer %.0f us (start-up and catalogue included), 664 open/read/close %.0f us, ratio %.2f\n", v, p,
                v / p);
    std::remove(image.c_str());
    ::rmdir(dir);
    return 0;
}
