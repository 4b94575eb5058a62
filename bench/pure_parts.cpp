// The pure parts of the viewer: the screen model turned into terminal
// bytes, the catalogue built from a directory, the dump rows of a sector;
// and the viewer's whole work for one key in the sector view (the screen
// model drawn again, the sector read from its file, the frame's bytes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench_image.h"
#include "modes/disk_json.h"
#include "image_builder.h"
#include "app/options.h"
#include "screens/screens.h"
#include "viewer.h"
#include "console/scripted_host.h"
#include "console/screen_renderer.h"

namespace {

// Two sector views that differ as two sectors of a file do.
void BM_ScreenModelToBytes(benchmark::State& state) {
    ScriptedHost host;
    Console a(host), b(host);
    for (Console* c : {&a, &b}) {
        c->clear();
        for (int r = 1; r <= 24; ++r) {
            c->locate(r, 1);
            std::string row;
            for (int i = 0; i < 66; ++i) row += static_cast<char>(32 + (r * 7 + i * (c == &a ? 3 : 5)) % 200);
            c->put(row);
        }
    }
    ScreenRenderer renderer;
    bool flip = false;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = renderer.frame((flip ? a : b).frame(), kRows);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
        flip = !flip;
    }
    state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenModelToBytes);

void BM_CatalogueOf144Files(benchmark::State& state) {
    char dir[] = "/tmp/d64cat-XXXXXX";
    if (!::mkdtemp(dir)) return;
    const std::string image = std::string(dir) + "/cat.d64";
    ImageBuilder img("CATALOGUE", "CA");
    for (int i = 0; i < 144; ++i) img.addEntry(130, "FILE " + std::to_string(i), {1, 0}, static_cast<uint16_t>(i));
    img.write(image);
    ViewerState viewer;
    viewer.fileTypes = makeFileTypeTable();
    viewer.imagePath = image;
    for (auto _ : state) {
        viewer.linkTrack = 18;
        viewer.linkSector = 1;
        buildCatalogue(viewer);
        benchmark::DoNotOptimize(viewer.fileCount);
    }
    std::remove(image.c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_CatalogueOf144Files);

// The JSON object of one image of 144 files (tavik --list --json): the
// listing with its files' contents and the map, then the object written as
// its line; the parts one by one, in microseconds an image.
void BM_JsonOf144Files(benchmark::State& state) {
    ImageBuilder img("JSON", "JS");
    for (int i = 0; i < 144; ++i) {
        const size_t length = 254 * static_cast<size_t>(1 + i % 4) - 100;
        img.addFile({"FILE " + std::to_string(i), 130, std::string(length, 'x'), {}, {}});
    }
    const std::string bytes = img.bytes();
    const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const ImageLayout layout = *imageLayoutOf(static_cast<int32_t>(bytes.size()));
    Image named;
    named.name = "json";
    named.path = "json.d64";
    named.length = static_cast<int32_t>(bytes.size());
    named.layout = layout;
    using Clock = std::chrono::steady_clock;
    double parts[2] = {};
    size_t lineBytes = 0;
    JsonWriter out;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const ImageBytes disk(image, *layout.format);
        const DiskListing listing = readListing(disk, ListingDepth::Contents);
        const DiskMap map = mapDisk(image);
        const auto t1 = Clock::now();
        out.clear();
        writeDiskObject(out, named, image, listing, map, std::nullopt, Charset::Cp437, DiskJson::Listing);
        const std::string_view line = out.endLine();
        benchmark::DoNotOptimize(line.data());
        const auto t2 = Clock::now();
        lineBytes = line.size();
        const Clock::time_point at[] = {t0, t1, t2};
        for (int i = 0; i < 2; ++i) parts[i] += std::chrono::duration<double, std::micro>(at[i + 1] - at[i]).count();
    }
    const char* names[] = {"us/walks", "us/line"};
    for (int i = 0; i < 2; ++i)
        state.counters[names[i]] = benchmark::Counter(parts[i], benchmark::Counter::kAvgIterations);
    state.counters["bytes/line"] = static_cast<double>(lineBytes);
}
BENCHMARK(BM_JsonOf144Files);

void BM_DumpRowsOfASector(benchmark::State& state) {
    ViewerState viewer;
    for (size_t i = 0; i < viewer.sectorBuffer.size(); ++i) viewer.sectorBuffer[i] = static_cast<uint8_t>(i * 13);
    viewer.linkTrack = 0;
    viewer.linkSector = 200;
    for (auto _ : state) {
        for (int r = 1; r <= 16; ++r) benchmark::DoNotOptimize(dumpRow(viewer, r));
    }
}
BENCHMARK(BM_DumpRowsOfASector);

// Presents each frame as the terminal host would (the bytes are counted, not
// written) and answers each wait with the next key: + and - in turn once in
// the sector view, one iteration each.
class KeyLoopHost : public ConsoleHost {
public:
    // cold: before each key, the caches are filled with other data, as a
    // pause of a few milliseconds on a busy machine leaves them.
    KeyLoopHost(benchmark::State& state, bool cold) : state_(state), cold_(cold) {}
    bool wantsStream() const override { return false; }
    void present(const Frame& frame) override { bytes += renderer_.frame(frame, kRows).size(); }
    void beep() override {}
    HostKey pollKey() override { return {}; }
    HostKey waitKey() override {
        if (started_ && !state_.KeepRunning()) throw Stop{};
        if (started_ && cold_) {
            state_.PauseTiming();
            for (size_t i = 0; i < other_.size(); i += 64) other_[i] = static_cast<char>(other_[i] + 1);
            state_.ResumeTiming();
        }
        const char* key = !started_ ? "\r" : (flip_ = !flip_) ? "+" : "-";
        started_ = true;
        return {HostKey::Key, key};
    }
    void discardPending() override {}
    bool interactive() const override { return true; }
    void pause(int) override {}
    struct Stop {};
    size_t bytes = 0;

private:
    benchmark::State& state_;
    bool cold_;
    std::string other_ = std::string(64 << 20, 'x');
    ScreenRenderer renderer_;
    bool started_ = false;
    bool flip_ = false;
};

void BM_SectorViewKey(benchmark::State& state, bool cold) {
    char dir[] = "/tmp/d64key-XXXXXX";
    if (!::mkdtemp(dir)) return;
    const std::string image = std::string(dir) + "/key.d64";
    benchImage().write(image);
    KeyLoopHost host(state, cold);
    Console console(host);
    try {
        runViewer(console, Invocation(image));
    } catch (const KeyLoopHost::Stop&) {
    }
    state.counters["bytes/key"] = benchmark::Counter(static_cast<double>(host.bytes), benchmark::Counter::kAvgIterations);
    std::remove(image.c_str());
    ::rmdir(dir);
}
BENCHMARK_CAPTURE(BM_SectorViewKey, warm, false);
BENCHMARK_CAPTURE(BM_SectorViewKey, cold, true)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
