// Writes the G64 decoder's seed corpus: dumps from the G64 writer of a few
// tracks each (clean, with each fault, of 40 tracks, a short table), small
// enough for the fuzzer to change cheaply (libFuzzer takes the longest
// seed's length as the longest input).
#include <cstdio>
#include <string>

#include "g64_writer.h"
#include "image_builder.h"

namespace {

void seed(const std::string& dir, const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string disk(const DiskFormat& format) {
    ImageBuilder img("SEED DISK", "SD", format);
    for (int i = 0; i < 6; ++i)
        img.addFile({"FILE " + std::to_string(i), 130, std::string(3000u * (i + 1), static_cast<char>('A' + i)), {}, {}});
    return img.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_g64_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string image = disk(kStandardDisk);
    // Tracks 16 to 19 of a dump, where the zones change.
    G64Writer clean(image);
    for (int track = 1; track <= 35; ++track)
        if (track < 16 || track > 19) clean.absent(2 * (track - 1));
    seed(dir, "clean.g64", clean.bytes());
    // Tracks 18 and 36 to 40 of a 40-track dump; tracks 1 to 3 with faults.
    G64Writer forty(disk(kFortyTrackDisk), kFortyTrackDisk);
    for (int track = 1; track <= 35; ++track)
        if (track != 18) forty.absent(2 * (track - 1));
    seed(dir, "forty.g64", forty.bytes());
    seed(dir, "faults.g64", G64Writer(image)
                                .entries(6)
                                .plant({1, 0}, SectorFault::OtherId)
                                .plant({1, 1}, SectorFault::NoData)
                                .plant({1, 2}, SectorFault::BadCode)
                                .plant({1, 3}, SectorFault::HeaderChecksum)
                                .plant({1, 4}, SectorFault::NoHeader)
                                .plant({1, 5}, SectorFault::DataByte)
                                .withoutSyncs(2)
                                .rotate(3, 12345)
                                .syncBits(11)
                                .bytes());
    // Short tables of a few tracks: tracks 1 to 3 and a half-track of 1
    // bits; track 1 holding one sector in a few hundred bytes.
    seed(dir, "three.g64", G64Writer(image).entries(5).zone(1, 9).rawTrack(1, std::string(40, '\xFF')).bytes());
    const std::string sector = image.substr(0, 256);
    char sum = 0;
    for (char c : sector) sum ^= c;
    const std::string sync(5, '\xFF');
    const std::string header = {8, 1 ^ 0 ^ 'D' ^ 'S', 0, 1, 'D', 'S', 15, 15};
    const std::string track = sync + gcrBytes(header) + std::string(9, '\x55') + sync +
                              gcrBytes("\x07" + sector + sum + std::string(2, '\0')) + std::string(8, '\x55');
    seed(dir, "one-sector.g64", G64Writer(image).entries(1).rawTrack(0, track).bytes());
    return 0;
}
