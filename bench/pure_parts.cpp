// The pure parts of the viewer: the screen model turned into terminal
// bytes, the catalogue built from a directory, the dump rows of a sector.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "image_builder.h"
#include "screens.h"
#include "scripted_host.h"
#include "screen_renderer.h"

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

}  // namespace

BENCHMARK_MAIN();
