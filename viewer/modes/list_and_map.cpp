// The runs of tavik --list and --map, as text and as JSON.
#include "modes/list_and_map.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "modes/disk_json.h"
#include "disk/disk_check.h"
#include "modes/problem_lines.h"
#include "modes/disk_listing.h"
#include "modes/image_run.h"
#include "modes/json_values.h"
#include "host/sha256.h"
#include "viewer_texts.h"

namespace {

RunForm textRun(const Invocation& invocation) { return {.recursive = invocation.has("recursive"), .archives = true}; }

// An image's report, written to standard output in pieces as it is made,
// so that the report of a disk of thousands of files never stands whole in
// memory; what is left at the end is the report's text. Once a piece
// cannot be written nothing more is (the run ends there).
class ReportPieces {
public:
    explicit ReportPieces(const NamedImage& image) : out_(image.out) {}
    void add(std::string_view bytes) {
        if (gone_) return;
        pending_ += bytes;
        if (pending_.size() < kPiece) return;
        gone_ = !out_(pending_);
        pending_.clear();
    }
    std::function<void(std::string_view)> sink() {
        return [this](std::string_view bytes) { add(bytes); };
    }
    ImageReport report(bool problems) { return {std::move(pending_), problems}; }

private:
    static constexpr size_t kPiece = 64 * 1024;
    const std::function<bool(std::string_view)>& out_;
    std::string pending_;
    bool gone_ = false;
};

// The JSON form: each image read whole, once, its listing and map made from
// those bytes, and its object written on a line as it is made, into the
// run's one buffer, with one write (a long one in pieces of kJsonSpill).
int reportAsJson(const Invocation& invocation, const Glyphs& glyphs, DiskJson form) {
    const Charset charset = charsetOf(invocation);
    const bool hash = invocation.has("hash");
    const RunForm run{
        .unheaded = true, .failure = failureLine, .recursive = invocation.has("recursive"), .archives = true};
    // Refilled for each image, their room kept for the run.
    DiskListing listing;
    DiskMap map;
    JsonWriter out;
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            const std::span<const uint8_t> bytes = image.image.bytes;
            const ImageBytes disk = image.image.disk();
            readListing(disk, hash ? ListingDepth::Hashes : ListingDepth::Contents, listing);
            mapDisk(bytes, image.image.format(), map);
            std::optional<std::string> imageHash;
            if (hash) imageHash = sha256Hex(image.image.fileBytes);
            const auto write = [&](std::string_view piece) { image.out(piece); };
            out.clear();
            writeDiskObject(out, image.image, bytes, listing, map, imageHash, charset, form, write);
            write(out.endLine());
            return ImageReport{.text = {}, .problems = form == DiskJson::Map && map.problemCount > 0};
        },
        run);
}

}  // namespace

int listImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (invocation.has("json")) return reportAsJson(invocation, glyphs, DiskJson::Listing);
    const Charset charset = charsetOf(invocation);
    const bool hash = invocation.has("hash");
    DiskListing listing;  // refilled for each image, its room kept for the run
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            ReportPieces pieces(image);
            std::string text;
            const auto show = [&](const PlainLine& line) {
                text.clear();
                appendPlainLine(text, glyphs, line);
                pieces.add(text);
            };
            // The whole file from one read: every line is of one state of it.
            const std::span<const uint8_t> bytes = image.image.bytes;
            const ImageBytes disk = image.image.disk();
            std::optional<std::string> imageHash;
            if (hash) imageHash = sha256Hex(image.image.fileBytes);
            readListing(disk, hash ? ListingDepth::Hashes : ListingDepth::Entries, listing);
            forEachListingLine(listing, charset, imageHash ? &*imageHash : nullptr, show);
            return pieces.report(false);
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
    DiskMap map;  // refilled for each image, its room kept for the run
    return reportImages(
        invocation.operands(), glyphs,
        [&](NamedImage& image) {
            // The whole image from one read: the map is of one state of the file.
            const std::span<const uint8_t> bytes = image.image.bytes;
            mapDisk(bytes, image.image.format(), map);
            ReportPieces pieces(image);
            if (hash) pieces.add("SHA256 " + sha256Hex(image.image.fileBytes) + "\n");
            writeMapText(map, glyphs, charset, colour, pieces.sink(), image.image.gcrTracks.get());
            return pieces.report(map.problemCount > 0);
        },
        textRun(invocation));
}
