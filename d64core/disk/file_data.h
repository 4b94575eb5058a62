// A file's bytes as the drive reads them from its chain: the data of every
// sector, the last one as far as its second byte says.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "disk/directory.h"

struct FileData {
    Chain chain;
    std::string bytes;
};

// The file whose chain starts at start, walked by rule: bytes 2 to 255 of
// every sector whose link track is not 0 (the last sector of a chain cut
// short by a loop or a link off the disk included), and of the last sector
// (link track 0) bytes 2 up to the 0-based index in its byte 1 (none when
// that is below 2). A chain that starts on track 0 or off the disk holds
// no bytes.
FileData readFileData(const SectorSource& disk, TrackSector start, LinkRule rule);

// The same bytes handed to `data` a sector's share at a time, in chain
// order, without keeping them; returns the chain.
Chain walkFileData(const SectorSource& disk, TrackSector start, LinkRule rule,
                   const std::function<void(std::string_view bytes)>& data);
// The same into `chain`, its room kept from one walk to the next.
void walkFileData(const SectorSource& disk, TrackSector start, LinkRule rule, Chain& chain,
                  const std::function<void(std::string_view bytes)>& data);
