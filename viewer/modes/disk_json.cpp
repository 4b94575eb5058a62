// The JSON form of --list and --map: one image's object.
#include "modes/disk_json.h"

#include "disk/records.h"
#include "modes/json_values.h"
#include "modes/problem_lines.h"

namespace {

// A track's cells as one string, for each track of the format.
void trackStrings(JsonWriter& out, const std::vector<char>& cells, const DiskFormat& format) {
    out.beginArray();
    // Tracks count from 1 and sectors from 0, so a track's string starts at the index of its
    // sector 0 and runs for its sector count. The cells must be laid out by this same format, one
    // per sector, or the views would run past them.
    for (int t = 1; t <= format.trackCount(); ++t)
        out.value(std::string_view(cells.data() + format.sectorIndex(t, 0),
                                   static_cast<size_t>(DiskFormat::sectorsInTrack(t))));
    out.endArray();
}

void fileObject(JsonWriter& out, std::span<const uint8_t> bytes, const DiskListing& listing, const DiskMap& map,
                size_t i, Charset charset) {
    // The one index i picks the entry, its contents, its load address and its problems in the map,
    // so all of them must keep the listing's order.
    const ListedEntry& listed = listing.entries[i];
    const DirectoryEntry& entry = listed.entry;
    const FileContents& contents = listing.contentsOf(i);
    const FileTypeFlags flags = fileTypeFlagsOf(entry.type);
    out.beginObject();
    textObject(out.key("name"), nameBytes(entry.name), charset);
    out.field("type", fileKindOf(entry.type));
    out.field("closed", flags.closed);
    out.field("locked", flags.locked);
    out.field("replace", flags.replace);
    out.field("blocks", entry.blocks);
    out.field("track", entry.first.track);
    out.field("sector", entry.first.sector);
    // The record length and the load address are left out where the file has none, rather than
    // written as null.
    if (isRelativeFileType(entry.type)) out.field("recordLength", entry.recordLength);
    if (const std::optional<uint16_t> load = listing.loadAddressOf(i)) out.field("loadAddress", *load);
    out.field("sectors", contents.sectors);
    addFileContents(
        out, contents.length,
        [&] {
            // Each problem goes straight to the writer as it is found, with no list gathered
            // first.
            forEachListedFileProblem(bytes, map, entry, i, [&](const DiskProblem& problem) {
                problemObject(out, problem, charset, FileIndex::Given);
            });
        },
        contents.sha256);
    out.endObject();
}

// A G64 dump's table entries, as its map's lines show them.
void gcrTrackObjects(JsonWriter& out, const std::vector<G64TrackFacts>& tracks) {
    out.beginArray();
    for (const G64TrackFacts& t : tracks) {
        out.beginObject();
        // A half track is written as a fraction, 17.5 for the one behind track 17, while a whole
        // track stays an integer.
        if (t.halfTrack()) out.field("track", t.track() + 0.5);
        else out.field("track", t.track());
        out.field("length", t.length);
        out.field("zone", t.zone);
        out.field("standardZone", t.standardZone);
        out.field("syncs", t.syncs);
        out.field("headers", t.headers);
        out.field("goodSectors", t.goodSectors);
        out.key("marks").beginArray();
        for (std::string_view mark : gcrMarkNames(t.marks)) out.value(mark);
        out.endArray();
        out.endObject();
    }
    out.endArray();
}

// The view borrows the bytes without a copy, so they must outlive it; the length comes from
// size(), so a zero byte does not end the text.
std::string_view asText(const auto& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

void writeDiskObject(JsonWriter& out, const Image& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                     const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset, DiskJson form,
                     const std::function<void(std::string_view)>& spill) {
    // Hands over the text written so far once it reaches kJsonSpill, so that a long object need
    // not be held whole. Without a spill function everything stays in the writer, and with one the
    // end of the object still does, for the caller to take.
    const auto spillLong = [&] {
        if (spill && out.size() >= kJsonSpill) spill(out.take());
    };
    imageObject(out, image.name);
    hostTextField(out, "path", image.path);
    if (!image.member.empty()) hostTextField(out, "member", image.member);
    out.field("format", image.formatName());
    out.field("size", image.length);
    out.field("errorBlock", image.layout->errorBlock);
    out.field("tracks", image.format().trackCount());
    if (imageHash) out.field("sha256", *imageHash);
    out.key("disk").beginObject();
    textObject(out.key("name"), nameBytes(listing.header.diskName), charset);
    textObject(out.key("id"), asText(listing.header.diskId), charset);
    textObject(out.key("dosType"), asText(listing.header.dosType), charset);
    out.endObject();
    out.field("blocksFree", listing.blocksFree);
    out.key("files").beginArray();
    // The files' problems come from the map, so the listing form needs the map too, though it does
    // not write the map's own cells.
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        fileObject(out, bytes, listing, map, i, charset);
        spillLong();
    }
    out.endArray();
    if (form == DiskJson::Map) {
        trackStrings(out.key("map"), map.blocks, *map.format);
        // The key "errors" is present in either case, null where the image has no error block,
        // whereas "gcrTracks" appears only where there are such tracks.
        if (map.errors) trackStrings(out.key("errors"), *map.errors, *map.format);
        else out.field("errors", nullptr);
        if (image.gcrTracks) gcrTrackObjects(out.key("gcrTracks"), *image.gcrTracks);
        out.key("problems").beginArray();
        forEachProblem(map, [&](const DiskProblem& problem) {
            problemObject(out, problem, charset, FileIndex::Given);
            // Called between elements, as behind each file above: the writer goes on in the same
            // array after its text is taken.
            spillLong();
        });
        out.endArray();
    }
    out.endObject();
}
