// Tricky directories and chains of the file system: an image for each, and
// what each walk of it and each client is expected to give.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "disk/directory.h"
#include "image_builder.h"

namespace tricky {

inline std::string numbered(int n) { return "F" + std::to_string(1000 + n).substr(1); }

// An image and the file of it that the row is about (the first listed file
// named "F"), with what each walk and client is expected to give.
struct TrickyDirectory {
    const char* what;
    std::function<void(ImageBuilder&)> build;
    // The directory walk: its sectors, how it ends (the same under both
    // rules here), and the entries it lists.
    size_t directorySectors;
    ChainEnd directoryEnd;
    size_t entries;
    // The file's chain under each rule: its sectors and how it ends.
    size_t readOnSectors;
    ChainEnd readOnEnd;
    size_t offDiskSectors;
    ChainEnd offDiskEnd;
    // What the map says of the file, or "" for nothing.
    std::string mapLine;
};

// F: a program of three sectors at 1/0, 1/1, 1/2.
inline TrackSector addF(ImageBuilder& b, int sectors = 3) {
    return b.addFile({"F", 130, std::string(254 * static_cast<size_t>(sectors), 'f'), {}, {}});
}

inline void link(ImageBuilder& b, TrackSector from, TrackSector to) {
    b.sector(from.track, from.sector)[0] = to.track;
    b.sector(from.track, from.sector)[1] = to.sector;
}

inline const std::vector<TrickyDirectory>& trickyDirectories() {
    static const std::vector<TrickyDirectory> rows = {
        {"a clean file", [](ImageBuilder& b) { addF(b); }, 1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3,
         ChainEnd::LastSector, ""},
        {"a directory that loops",
         [](ImageBuilder& b) {
             addF(b);
             for (int i = 1; i < 10; ++i) b.addEntry(130, numbered(i), {2, 0}, 1);
             link(b, {18, 4}, {18, 1});
         },
         2, ChainEnd::Loop, 10, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
        {"a file that loops",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 2}, {1, 1});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::Loop, 3, ChainEnd::Loop, "\"F\": chain loops at 1/2"},
        {"a link off the disk",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 1}, {40, 0});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 40/0"},
        // 1/21 reads on as 2/0, a sector of its own with a link of 0.
        {"a link above its track's highest sector",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 1}, {1, 21});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 1/21"},
        // 36/0 is behind the disk: zeros, never the error block behind it.
        {"a chain through 36/0 on an image with an error block",
         [](ImageBuilder& b) {
             addF(b);
             b.setErrorCode(1, 0, 1);
             link(b, {1, 1}, {36, 0});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 36/0"},
        {"a chain crossing a stored error",
         [](ImageBuilder& b) {
             addF(b);
             b.setErrorCode(1, 1, 5);
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector,
         "\"F\": crosses stored error 23 at 1/1"},
        {"a start on track 0", [](ImageBuilder& b) { b.addEntry(130, "F", {0, 7}, 1); }, 1, ChainEnd::LastSector, 1, 0,
         ChainEnd::None, 0, ChainEnd::None, ""},
        {"a start off the disk", [](ImageBuilder& b) { b.addEntry(130, "F", {36, 1}, 1); }, 1, ChainEnd::LastSector,
         1, 1, ChainEnd::LastSector, 0, ChainEnd::StartsOffDisk, "\"F\": starts off the disk at 36/1"},
        {"a relative file with side sectors",
         [](ImageBuilder& b) { b.addFile({"F", 132, std::string(254 * 3, 'r'), {}, {}, 1}); }, 1,
         ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
        // 145 listed files: the directory goes on from its 18th sector on
        // track 18 to one on track 19.
        {"145 entries",
         [](ImageBuilder& b) {
             addF(b);
             for (int i = 2; i <= 144; ++i) b.addEntry(130, numbered(i), {2, 0}, 1);
             TrackSector last{18, 1};
             while (b.sector(last.track, last.sector)[0] != 0) last = linkOf(b.sector(last.track, last.sector));
             link(b, last, {19, 0});
             b.setFree({19, 0}, false);
             SectorBuffer& more = b.sector(19, 0);
             more = SectorBuffer{};
             more[1] = 255;
             more[2] = 130;
             more[3] = 2;
             for (size_t i = 0; i < 16; ++i) more[5 + i] = i < 4 ? static_cast<uint8_t>(numbered(145)[i]) : 160;
         },
         19, ChainEnd::LastSector, 145, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
    };
    return rows;
}

}  // namespace tricky

using tricky::TrickyDirectory;
using tricky::trickyDirectories;
