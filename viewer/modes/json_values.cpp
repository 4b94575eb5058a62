// The JSON form's shared objects and its lines.
#include "modes/json_values.h"

#include "host/text.h"
#include "host/utf8.h"
#include "modes/problem_lines.h"

namespace {

std::string utf8Of(const PlainLine& line) { return plainLineText(Glyphs::of(TextEncoding::Utf8), line); }

const char* kindName(const DiskProblem& problem) {
    switch (problem.kind) {
    case DiskProblemKind::Chain:
        switch (problem.chain.kind) {
        case ChainProblemKind::CrossesError: return "crossesError";
        case ChainProblemKind::Loop: return "loop";
        case ChainProblemKind::LeadsOffDisk: return "offDisk";
        case ChainProblemKind::StartsOffDisk: return "startsOffDisk";
        }
        break;
    case DiskProblemKind::Shared: return "shared";
    case DiskProblemKind::FreeInBam: return "freeInBam";
    case DiskProblemKind::UsedUnowned: return "usedUnowned";
    case DiskProblemKind::BamCount: return "bamCount";
    case DiskProblemKind::BlockCount: return "blockCount";
    case DiskProblemKind::SharesSectors: return "sharesSectors";
    }
    return "";
}

void addPlace(Json& object, TrackSector at) {
    addField(object, "track", at.track);
    addField(object, "sector", at.sector);
}

}  // namespace

Json objectOf(size_t fields) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(fields);
    return object;
}

Json& addField(Json& object, std::string_view name, Json value) {
    return object.get_ref<Json::object_t&>().emplace_back(name, std::move(value)).second;
}

Json imageObject(std::string_view name) {
    // Room for the most fields an image's object has.
    Json object = objectOf(14);
    addField(object, "schema", kJsonSchema);
    addField(object, "image", validUtf8(name));
    return object;
}

Json textObject(std::string_view bytes, Charset charset) {
    std::string text;
    GlyphTable::of(TextEncoding::Utf8, charset).append(text, bytes);
    Json object = objectOf(2);
    addField(object, "text", std::move(text));
    addField(object, "hex", hexText(bytes));
    return object;
}

namespace {

// "chains": the names of those it names, and "others": how many more,
// where there are more.
void addChains(Json& object, const DiskProblem& problem, Charset charset) {
    Json& names = addField(object, "chains", Json::array());
    for (const MapChain& chain : problem.chains) names.push_back(utf8Of(chainName(chain, charset)));
    if (problem.others > 0) addField(object, "others", problem.others);
}

// A problem of one chain, its name as the lines show it.
Json chainObject(const ChainProblem& problem, const PlainLine& name) {
    Json object = objectOf(7);
    addField(object, "text", utf8Of(problemLine(name, problem)));
    addField(object, "kind", kindName({.kind = DiskProblemKind::Chain, .chain = problem}));
    addField(object, "chain", utf8Of(name));
    addPlace(object, problem.at);
    if (problem.kind == ChainProblemKind::LeadsOffDisk) addPlace(addField(object, "to", objectOf(2)), problem.to);
    if (problem.kind == ChainProblemKind::CrossesError) addField(object, "error", problem.driveError);
    return object;
}

}  // namespace

Json problemObject(const DiskProblem& problem, Charset charset) {
    if (problem.kind == DiskProblemKind::Chain) return chainObject(problem.chain, chainName(problem.about, charset));
    Json object = objectOf(7);
    addField(object, "text", utf8Of(diskProblemLine(problem, charset)));
    addField(object, "kind", kindName(problem));
    switch (problem.kind) {
    case DiskProblemKind::Chain: break;
    case DiskProblemKind::Shared:
        addChains(object, problem, charset);
        addPlace(object, problem.at);
        break;
    case DiskProblemKind::FreeInBam:
        addField(object, "chain", utf8Of(chainName(problem.about, charset)));
        addPlace(object, problem.at);
        break;
    case DiskProblemKind::UsedUnowned: addPlace(object, problem.at); break;
    case DiskProblemKind::BamCount:
        addField(object, "track", problem.track);
        addField(object, "count", problem.count);
        addField(object, "bitmap", problem.bitmap);
        break;
    case DiskProblemKind::BlockCount:
        addField(object, "chain", utf8Of(chainName(problem.about, charset)));
        addField(object, "listed", problem.listed);
        addField(object, "held", problem.held);
        break;
    case DiskProblemKind::SharesSectors:
        addField(object, "chain", utf8Of(chainName(problem.about, charset)));
        addField(object, "count", problem.count);
        addChains(object, problem, charset);
        break;
    }
    return object;
}

Json chainProblemObject(const ChainProblem& problem, const PlainLine& name) { return chainObject(problem, name); }

void addFileContents(Json& file, uint64_t length, Json problems, const std::optional<std::string>& sha256) {
    addField(file, "length", length);
    addField(file, "problems", std::move(problems));
    if (sha256) addField(file, "sha256", *sha256);
}

std::string failureLine(std::string_view name, std::string_view message) {
    Json object = imageObject(name);
    addField(object, "error", validUtf8(message));
    return jsonLine(object);
}

namespace {

std::string compact(const Json& value) {
    // Every text in an object is valid UTF-8 already; replace is a safety.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string jsonLine(const Json& object) { return compact(object) + "\n"; }

void JsonLineWriter::key(std::string_view name) {
    out_(started_ ? "," : "{");
    started_ = true;
    out_(compact(Json(std::string(name))) + ":");
}

void JsonLineWriter::field(std::string_view name, const Json& value) {
    key(name);
    out_(compact(value));
}

void JsonLineWriter::fields(const Json& object) {
    for (const auto& [name, value] : object.items()) field(name, value);
}

void JsonLineWriter::beginArray(std::string_view name) {
    key(name);
    out_("[");
    firstElement_ = true;
}

void JsonLineWriter::element(const Json& value) {
    if (!firstElement_) out_(",");
    firstElement_ = false;
    out_(compact(value));
}

void JsonLineWriter::endArray() { out_("]"); }

void JsonLineWriter::end() { out_(started_ ? "}\n" : "{}\n"); }
