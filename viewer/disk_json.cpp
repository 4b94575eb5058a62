// The JSON form of --list and --map: one image's object.
#include "disk_json.h"

#include <algorithm>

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

// For each listed entry, the places in the map's problems of those that
// name one of its chains; none for an entry the map's walk does not reach.
struct FileProblemIndex {
    size_t mapped = 0;  // the entries the map's walk reaches: the first ones
    std::vector<std::vector<size_t>> of;
};

FileProblemIndex indexFileProblems(const DiskMap& map, size_t entries) {
    FileProblemIndex index;
    index.of.resize(entries);
    for (const MapChain& chain : map.chains)
        if (chain.entry >= 0) index.mapped = std::max(index.mapped, static_cast<size_t>(chain.entry) + 1);
    for (size_t p = 0; p < map.problems.size(); ++p) {
        int last = -1;  // a problem is a file's once, however many of its chains it names
        for (size_t chain : map.problems[p].chains) {
            const int entry = map.chains[chain].entry;
            if (entry >= 0 && entry != last && static_cast<size_t>(entry) < entries)
                index.of[static_cast<size_t>(entry)].push_back(p);
            last = entry;
        }
    }
    return index;
}

// The problems of listed entry i: those of the map that name one of its
// chains, or, for an entry the map's walk does not reach, those of its own
// chains.
Json fileProblems(std::span<const uint8_t> bytes, const DiskMap& map, const FileProblemIndex& index,
                  const ListedEntry& listed, size_t i, Charset charset) {
    Json problems = Json::array();
    if (i >= index.mapped) {
        const FileProblems own = unmappedFileProblems(bytes, listed.entry, charset);
        for (const DiskProblem& problem : own.problems) problems.push_back(problemObject(problem, own.chains));
        return problems;
    }
    for (size_t p : index.of[i]) problems.push_back(problemObject(map.problems[p], map.chains));
    return problems;
}

Json fileObject(std::span<const uint8_t> bytes, const DiskListing& listing, const DiskMap& map,
                const FileProblemIndex& index, size_t i, Charset charset) {
    const ListedEntry& listed = listing.entries[i];
    const DirectoryEntry& entry = listed.entry;
    const FileContents& contents = listing.contents.at(i);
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
    if (contents.loadAddress) addField(file, "loadAddress", *contents.loadAddress);
    addField(file, "sectors", contents.chain.sectors.size());
    addFileContents(file, contents.length, fileProblems(bytes, map, index, listed, i, charset), contents.sha256);
    return file;
}

std::string_view asText(const auto& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

Json diskObject(const NamedImage& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset, DiskJson form) {
    Json object = imageObject(image.name);
    addField(object, "path", validUtf8(image.path));
    addField(object, "size", image.length);
    addField(object, "errorBlock", image.layout.errorBlock);
    addField(object, "tracks", image.layout.format->trackCount());
    if (imageHash) addField(object, "sha256", *imageHash);
    Json& disk = addField(object, "disk", objectOf(3));
    addField(disk, "name", textObject(nameBytes(listing.header.diskName), charset));
    addField(disk, "id", textObject(asText(listing.header.diskId), charset));
    addField(disk, "dosType", textObject(asText(listing.header.dosType), charset));
    addField(object, "blocksFree", listing.blocksFree);
    Json& files = addField(object, "files", Json::array());
    files.get_ref<Json::array_t&>().reserve(listing.entries.size());
    const FileProblemIndex index = indexFileProblems(map, listing.entries.size());
    for (size_t i = 0; i < listing.entries.size(); ++i)
        files.push_back(fileObject(bytes, listing, map, index, i, charset));
    if (form == DiskJson::Map) {
        addField(object, "map", trackStrings(map.blocks, *map.format));
        addField(object, "errors", map.errors ? trackStrings(*map.errors, *map.format) : Json(nullptr));
        Json& problems = addField(object, "problems", Json::array());
        for (const DiskProblem& problem : map.problems) problems.push_back(problemObject(problem, map.chains));
    }
    return object;
}
