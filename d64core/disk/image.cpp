// A dump held in memory, decoded.
#include "disk/image.h"

#include <memory>
#include <utility>

void decodeHeldGcrDump(Image& image) {
    if (!image.held || !hasG64Signature(*image.held)) return;
    image.gcrDump = true;
    image.heldDump = std::move(image.held);
    image.fileBytes = *image.heldDump;
    // Cleared before the decode, so that a refused dump returns with gcrDump set, its own bytes in
    // fileBytes and no layout.
    image.layout.reset();
    const std::optional<G64Disk> disk = readG64(*image.heldDump);
    if (!disk) return;
    // The flag has to agree with d64Bytes, which appends the codes when a sector has an error:
    // 174848 + 683 = 175531 bytes for 35 tracks.
    image.layout = ImageLayout{disk->format, !disk->allRead()};
    image.held = std::make_shared<const std::vector<uint8_t>>(d64Bytes(*disk));
    image.gcrTracks = std::make_shared<const std::vector<G64TrackFacts>>(disk->tracks);
}
