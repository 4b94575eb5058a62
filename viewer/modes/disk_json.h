// The object of one image for tavik --list --json and --map --json, made
// from the values the text form prints: the listing, the map and its
// problems; with --hash, the SHA-256 of the image and of each file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/disk_check.h"
#include "disk/image.h"
#include "host/charsets.h"
#include "host/json_writer.h"
#include "modes/disk_listing.h"

enum class DiskJson {
    Listing,  // --list: the image, the disk and its files
    Map,      // --map: that, and the map, its errors and its problems
};

// The object of one image, written into out behind what it holds: image,
// path, size and errorBlock (imageHash behind them as sha256), the disk,
// its free blocks and every listed file with its contents (listing, read
// to ListingDepth::Contents or Hashes) and the problems of its chains
// (map); with DiskJson::Map also the map's cells, its errors and every
// problem. bytes: the whole image. Once out holds kJsonSpill bytes or more
// behind a file's object (or a problem's), they are handed to spill, so
// that the object of thousands of files never stands whole in memory; the
// caller ends the line.
void writeDiskObject(JsonWriter& out, const Image& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                     const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset, DiskJson form,
                     const std::function<void(std::string_view)>& spill = {});
inline constexpr size_t kJsonSpill = 64 * 1024;
