// The JSON form of --list and --map: one image's object.
#include "disk_json.h"

#include "records.h"
#include "utf8.h"

namespace {

// A track's cells as one string, for each track of the format.
Json trackStrings(const std::vector<char>& cells, const DiskFormat& format) {
    Json tracks = Json::array();
    for (int t = 1; t <= format.trackCount(); ++t)
        tracks.push_back(std::string(cells.data() + format.sectorIndex(t, 0),
                                     static_cast<size_t>(DiskFormat::sectorsInTrack(t))));
    return tracks;
}

// The problems of listed entry i: those of the map that name one of its
// chains, or, for an entry the map's walk does not reach, those of its own
// chains.
Json fileProblems(std::span<const uint8_t> bytes, const DiskMap& map, const ListedEntry& listed, size_t i,
                  Charset charset) {
    Json problems = Json::array();
    bool mapped = false;
    for (const MapChain& chain : map.chains) mapped = mapped || chain.entry == static_cast<int>(i);
    if (!mapped) {
        const FileProblems own = unmappedFileProblems(bytes, listed.entry, charset);
        for (const DiskProblem& problem : own.problems) problems.push_back(problemObject(problem, own.chains));
        return problems;
    }
    for (const DiskProblem& problem : map.problems) {
        bool names = false;
        for (size_t chain : problem.chains) names = names || map.chains[chain].entry == static_cast<int>(i);
        if (names) problems.push_back(problemObject(problem, map.chains));
    }
    return problems;
}

Json fileObject(std::span<const uint8_t> bytes, const DiskListing& listing, const DiskMap& map, size_t i,
                Charset charset) {
    const ListedEntry& listed = listing.entries[i];
    const DirectoryEntry& entry = listed.entry;
    const FileContents& contents = listing.contents.at(i);
    const FileTypeFlags flags = fileTypeFlagsOf(entry.type);
    Json file;
    file["name"] = textObject(nameBytes(entry.name), charset);
    file["type"] = fileKindOf(entry.type);
    file["closed"] = flags.closed;
    file["locked"] = flags.locked;
    file["replace"] = flags.replace;
    file["blocks"] = entry.blocks;
    file["track"] = entry.first.track;
    file["sector"] = entry.first.sector;
    if (isRelativeFileType(entry.type)) file["recordLength"] = entry.recordLength;
    if (contents.loadAddress) file["loadAddress"] = *contents.loadAddress;
    file["sectors"] = contents.chain.sectors.size();
    addFileContents(file, contents.length, fileProblems(bytes, map, listed, i, charset), contents.sha256);
    return file;
}

std::string_view asText(const auto& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

Json diskObject(const NamedImage& image, std::span<const uint8_t> bytes, const DiskListing& listing,
                const DiskMap& map, const std::optional<std::string>& imageHash, Charset charset, DiskJson form) {
    Json object = imageObject(image.name);
    object["path"] = validUtf8(image.path);
    object["size"] = image.length;
    object["errorBlock"] = image.layout.errorBlock;
    if (imageHash) object["sha256"] = *imageHash;
    object["disk"] = Json{{"name", textObject(nameBytes(listing.header.diskName), charset)},
                          {"id", textObject(asText(listing.header.diskId), charset)},
                          {"dosType", textObject(asText(listing.header.dosType), charset)}};
    object["blocksFree"] = listing.blocksFree;
    Json& files = object["files"] = Json::array();
    for (size_t i = 0; i < listing.entries.size(); ++i) files.push_back(fileObject(bytes, listing, map, i, charset));
    if (form == DiskJson::Map) {
        object["map"] = trackStrings(map.blocks, *map.format);
        object["errors"] = map.errors ? trackStrings(*map.errors, *map.format) : Json(nullptr);
        Json& problems = object["problems"] = Json::array();
        for (const DiskProblem& problem : map.problems) problems.push_back(problemObject(problem, map.chains));
    }
    return object;
}
