// The image the benchmarks share: a disk whose sectors differ in one dump row.
#include "bench_image.h"

#include <random>

ImageBuilder benchImage(int sectors) {
    ImageBuilder img("BENCH DISK", "BD");
    std::mt19937 random(1541);
    std::string data = "\x01\x08";
    while (data.size() < static_cast<size_t>(254 * sectors)) data += static_cast<char>(random() & 0xFF);
    img.addFile({"LONG FILE", 130, data, {}, {}});
    img.addFile({"SHORT", 129, "HELLO", {}, {}});
    for (int s = 0; s < DiskFormat::sectorsInTrack(30); ++s)
        for (int i = 112; i < 128; ++i) img.sector(30, s)[static_cast<size_t>(i)] = static_cast<uint8_t>(s * 16 + i % 16);
    return img;
}
