// The JSON form of --list and --map: one image's object.
#include "modes/disk_json.h"

#include "disk/records.h"
#include "host/utf8.h"

namespace {

// A track's cells as one string, for each track of the format.
Json trackStrings(const std::vector<char>& cells, const DiskFormat& format) {
    Json tracks = Json::array();
    tracks.get_ref<Json::array_t&>().reserve(static_cast<size_t>(format.trackCount()));
    for (int t = 1; t <= format.trackCount(); ++t)
        tracks.push_back(std::string(cells.data() + format.sectorIndex(t, 0),
                                     static_cast<size_t>(DiskFormat::sectorsInTrack(t))));
    return tracks;
}

// The problems of listed entry i: those the map finds of its chains, or,
// for an entry the map's walk does not reach, those of its own chains.
Json fileProblems(std::span<const uint8_t> bytes, const DiskMap& map, const ListedEntry& listed, size_t i,
                  Charset charset) {
    Json problems = Json::array();
    if (i >= map.mappedEntries) {
        for (const DiskProblem& problem : unmappedFileProblems(bytes, listed.entry))
            problems.push_back(problemObject(problem, charset));
        return problems;
    }
    forEachFileProblem(map, i, [&](const DiskProblem& problem) { problems.push_back(problemObject(problem, charset)); });
    return problems;
}

Json fileObject(std::span<const uint8_t> bytes, const DiskListing& listing, const DiskMap& map, size_t i,
                Charset charset) {
    const ListedEntry& listed = listing.entries[i];
    const DirectoryEntry& entry = listed.entry;
    const FileContents& contents = listing.contentsOf(i);
    const FileTypeFlags flags = fileTypeFlagsOf(entry.type);
    Json file = objectOf(14);
    addField(file, "name", textObject(nameBytes(entry.name), charset));
    addField(file, "type", fileKindOf(entry.type));
    addField(file, "closed", flags.closed);
    addField(file, "locked", flags.locked);
    addField(file, "replace", flags.replace);
    addField(file, "blocks", entry.blocks);
    addField(file, "track", entry.first.track);
    addField(file, "sector", entry.first.sector);
    if (isRelativeFileType(entry.type)) addField(file, "recordLength", entry.recordLength);
    if (const std::optional<uint16_t> load = listing.loadAddressOf(i)) addField(file, "loadAddress", *load);
    addField(file, "sectors", contents.sectors);
    addFileContents(file, contents.length, fileProblems(bytes, map, listed, i, charset), contents.sha256);
    return file;
}

std::string_view asText(const auto& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

void writeDiskObject(const Image& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                     const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset, DiskJson form,
                     const std::function<void(std::string_view)>& out) {
    Json head = imageObject(image.name);
    addField(head, "path", validUtf8(image.path));
    if (!image.member.empty()) addField(head, "member", validUtf8(image.member));
    addField(head, "size", image.length);
    addField(head, "errorBlock", image.layout->errorBlock);
    addField(head, "tracks", image.format().trackCount());
    if (imageHash) addField(head, "sha256", *imageHash);
    Json& disk = addField(head, "disk", objectOf(3));
    addField(disk, "name", textObject(nameBytes(listing.header.diskName), charset));
    addField(disk, "id", textObject(asText(listing.header.diskId), charset));
    addField(disk, "dosType", textObject(asText(listing.header.dosType), charset));
    addField(head, "blocksFree", listing.blocksFree);
    JsonLineWriter object(out);
    object.fields(head);
    object.beginArray("files");
    for (size_t i = 0; i < listing.entries.size(); ++i) object.element(fileObject(bytes, listing, map, i, charset));
    object.endArray();
    if (form == DiskJson::Map) {
        object.field("map", trackStrings(map.blocks, *map.format));
        object.field("errors", map.errors ? trackStrings(*map.errors, *map.format) : Json(nullptr));
        object.beginArray("problems");
        forEachProblem(map, [&](const DiskProblem& problem) { object.element(problemObject(problem, charset)); });
        object.endArray();
    }
    object.end();
}

std::string diskObjectLine(const Image& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                           const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset,
                           DiskJson form) {
    std::string line;
    writeDiskObject(image, bytes, listing, map, imageHash, charset, form, [&](std::string_view part) { line += part; });
    return line;
}
