// libFuzzer target: the G64 decoder on any bytes. A file is refused or
// read into a disk whose every field keeps its shape: 35 or 40 tracks,
// codes the drive reports, zeros for the sectors no data block was read
// of, facts that fit the table; and a disk value whose storage held
// anything before gives the same as one kept from the last input.
//   input: the file's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "disk/g64_image.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

bool dataRead(uint8_t code) {
    return code == static_cast<uint8_t>(DriveError::Ok) || code == static_cast<uint8_t>(DriveError::DataChecksum) ||
           code == static_cast<uint8_t>(DriveError::ByteDecoding);
}

void checkShape(std::span<const uint8_t> file, const G64Disk& disk) {
    const DiskFormat& format = *disk.format;
    check(&format == &kStandardDisk || &format == &kFortyTrackDisk);
    check(disk.sectors.size() == static_cast<size_t>(format.plainLength()));
    check(disk.errors.size() == static_cast<size_t>(format.sectorCount()));
    for (size_t i = 0; i < disk.errors.size(); ++i) {
        const uint8_t code = disk.errors[i];
        check((code >= 1 && code <= 6) || code == 9 || code == 11);
        if (!dataRead(code)) {
            const auto sector = disk.sectors.begin() + static_cast<long>(i) * kSectorSize;
            check(std::all_of(sector, sector + kSectorSize, [](uint8_t b) { return b == 0; }));
        }
    }
    check(disk.entries == file[9]);
    int previous = -1;
    for (const G64TrackFacts& t : disk.tracks) {
        check(t.entry > previous && t.entry < disk.entries && t.offset != 0);
        previous = t.entry;
        check(t.length >= 0 && t.length <= t.statedLength && static_cast<size_t>(t.length) <= file.size());
        check(t.syncs >= 0 && static_cast<size_t>(t.syncs) * 11 <= static_cast<size_t>(t.length) * 8 + 11);
        check(t.headers <= t.syncs && t.goodSectors <= t.headers && t.marks < 16);
    }
}

bool sameDisk(const G64Disk& a, const G64Disk& b) {
    if (a.format != b.format || a.sectors != b.sectors || a.errors != b.errors || a.diskId != b.diskId ||
        a.entries != b.entries || a.largestTrackSize != b.largestTrackSize || a.tracks.size() != b.tracks.size())
        return false;
    for (size_t i = 0; i < a.tracks.size(); ++i) {
        const G64TrackFacts& x = a.tracks[i];
        const G64TrackFacts& y = b.tracks[i];
        if (x.entry != y.entry || x.offset != y.offset || x.statedLength != y.statedLength || x.length != y.length ||
            x.zone != y.zone || x.standardZone != y.standardZone || x.syncs != y.syncs || x.headers != y.headers ||
            x.goodSectors != y.goodSectors || x.marks != y.marks)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    // The storage of the reader and the disks, kept from input to input (a
    // fresh value's costs more than its reading under the sanitizers).
    static G64Reader reader;
    static G64Disk kept;
    static G64Disk spoilt;
    const bool read = reader.read(file, kept);
    check(!read || hasG64Signature(file));
    if (!read) return 0;
    checkShape(file, kept);
    std::fill(spoilt.sectors.begin(), spoilt.sectors.end(), 0xA5);
    std::fill(spoilt.errors.begin(), spoilt.errors.end(), 0xEE);
    spoilt.tracks.assign(3, G64TrackFacts{7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    spoilt.diskId = HeaderId{7, 7};
    check(reader.read(file, spoilt) && sameDisk(kept, spoilt));
    return 0;
}
