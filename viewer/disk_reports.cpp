// The runs of tavik --list and --map, as text and as JSON.
#include "disk_reports.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "disk_json.h"
#include "disk_map.h"
#include "listing.h"
#include "plain_report.h"
#include "sha256.h"
#include "texts.h"

namespace {

RunForm textRun(const Invocation& invocation) { return {.recursive = invocation.has("recursive")}; }

// The JSON form: each image read whole, once, its listing and map made from
// those bytes, and its object written on a line as soon as it is made.
int reportAsJson(const Invocation& invocation, const Glyphs& glyphs, DiskJson form) {
    const Charset charset = charsetOf(invocation);
    const bool hash = invocation.has("hash");
    std::vector<uint8_t> buffer;
    const RunForm run{.bare = true, .failure = failureLine, .recursive = invocation.has("recursive")};
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            const std::span<const uint8_t> bytes = wholeImage(image, buffer);
            const ImageBytes disk(bytes, *image.layout.format);
            const DiskListing listing = readListing(disk, hash ? ListingDepth::Hashes : ListingDepth::Contents);
            // The files' chains, walked once for both.
            std::vector<const Chain*> chains;
            for (const FileContents& contents : listing.contents) chains.push_back(&contents.chain);
            const DiskMap map = mapDisk(bytes, charset, chains);
            std::optional<std::string> imageHash;
            if (hash) imageHash = sha256Hex(bytes);
            const Json object = diskObject(image, bytes, listing, map, imageHash, charset, form);
            return ImageReport{jsonLine(object), form == DiskJson::Map && !map.problems.empty()};
        },
        run);
}

}  // namespace

int listImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (invocation.has("json")) return reportAsJson(invocation, glyphs, DiskJson::Listing);
    const Charset charset = charsetOf(invocation);
    const bool hash = invocation.has("hash");
    std::vector<uint8_t> buffer;
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            ImageReport report;
            if (!hash) {
                // Read as the screens read it: a sector at a time.
                const HeldImageFile disk(image.file, *image.layout.format);
                for (const PlainLine& line : listingOf(disk, charset)) appendPlainLine(report.text, glyphs, line);
                return report;
            }
            // Hashed: the whole file, in one read.
            const std::span<const uint8_t> bytes = wholeImage(image, buffer);
            const ImageBytes disk(bytes, *image.layout.format);
            const std::string imageHash = sha256Hex(bytes);
            for (const PlainLine& line : listingLines(readListing(disk, ListingDepth::Hashes), charset, &imageHash))
                appendPlainLine(report.text, glyphs, line);
            return report;
        },
        textRun(invocation));
}

int mapImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (invocation.has("json")) return reportAsJson(invocation, glyphs, DiskJson::Map);
    const Charset charset = charsetOf(invocation);
    const bool hash = invocation.has("hash");
    const std::string when = invocation.has("color") ? invocation.value("color") : "auto";
    const char* noColor = std::getenv("NO_COLOR");
    const bool colour = when == "always" ||
                        (when == "auto" && ::isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0'));
    std::vector<uint8_t> buffer;
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            // The whole image in one read: the map is of one state of the file.
            const std::span<const uint8_t> bytes = wholeImage(image, buffer);
            const DiskMap map = mapDisk(bytes, charset);
            const std::string hashLine = hash ? "SHA256 " + sha256Hex(bytes) + "\n" : "";
            return ImageReport{hashLine + mapText(map, glyphs, colour), !map.problems.empty()};
        },
        textRun(invocation));
}
