// The JSON form's shared objects and its lines.
#include "modes/json_values.h"

#include "disk/records.h"
#include "host/utf8.h"
#include "modes/problem_lines.h"

namespace {

// The glyph table is the UTF-8 one whatever glyphs the run prints with, so the JSON stays the same
// under any locale.
std::string utf8Of(const PlainLine& line) { return plainLineText(Glyphs::of(TextEncoding::Utf8), line); }

// A chain problem is named by its inner kind, so a loop gives "loop" and no object says merely
// "chain". A new enumerator needs a case here and in problemObject.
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
    // A value that no case above takes ends here, and its object then has an empty "kind" rather
    // than none.
    return "";
}

void addPlace(JsonWriter& out, TrackSector at) {
    out.field("track", at.track);
    out.field("sector", at.sector);
}

// "chain": the one chain a problem is of, and "file" where the object
// gives the listed file it belongs to.
void addChain(JsonWriter& out, const MapChain& chain, Charset charset, FileIndex file) {
    out.field("chain", utf8Of(chainName(chain, charset)));
    // Only for these two roles is the chain's entry written as a file index; a chain of another
    // role gets no "file", even with FileIndex::Given.
    const bool ofFile = chain.role == ChainRole::File || chain.role == ChainRole::SideSectors;
    if (file == FileIndex::Given && ofFile) out.field("file", chain.entry);
}

// "chains": the names of those it names, and "others": how many more,
// where there are more.
void addChains(JsonWriter& out, const DiskProblem& problem, Charset charset) {
    out.key("chains").beginArray();
    for (const MapChain& chain : problem.chains) out.value(utf8Of(chainName(chain, charset)));
    out.endArray();
    if (problem.others > 0) out.field("others", problem.others);
}

}  // namespace

// The object is left open on return, so each call needs a matching endObject or endLine sequence
// from the caller, as failureLine shows.
void imageObject(JsonWriter& out, std::string_view name) {
    out.beginObject();
    out.field("schema", kJsonSchema);
    out.field("image", validUtf8(name));
}

void textObject(JsonWriter& out, std::string_view bytes, Charset charset) {
    // The glyphs (four bytes each at most) and the hex digits made in one
    // pass, on the stack for a name's bytes or fewer, as every text object
    // of the form is.
    constexpr size_t kRoom = 6;
    // Six bytes of room for each input byte: four for its glyph and two for its hex digits.
    char onStack[kRoom * kNameLength];
    std::string longer;
    char* text = onStack;
    if (bytes.size() > kNameLength) {
        longer.resize(kRoom * bytes.size());
        text = longer.data();
    }
    // The hex starts behind the longest text possible, so neither half can overwrite the other.
    // For 3 bytes the text has offsets 0 to 11 and the hex 12 to 17, which fills the 18 bytes
    // exactly.
    char* hex = text + 4 * bytes.size();
    static constexpr char kDigits[] = "0123456789abcdef";
    const GlyphTable& glyphs = GlyphTable::of(TextEncoding::Utf8, charset);
    size_t length = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a char of 0x80 or more could be negative, and the shift below would
        // index outside kDigits.
        const auto byte = static_cast<uint8_t>(bytes[i]);
        // Glyphs differ in length, so the text grows by what each copy returns, while the hex
        // digits of byte i stand at 2 * i; 0xC1 gives "c1".
        length += glyphs.copy(byte, text + length);
        hex[2 * i] = kDigits[byte >> 4];
        hex[2 * i + 1] = kDigits[byte & 15];
    }
    out.beginObject();
    out.field("text", std::string_view(text, length));
    out.field("hex", std::string_view(hex, 2 * bytes.size()));
    out.endObject();
}

void problemObject(JsonWriter& out, const DiskProblem& problem, Charset charset, FileIndex file) {
    out.beginObject();
    out.field("text", utf8Of(diskProblemLine(problem, charset)));
    out.field("kind", kindName(problem));
    switch (problem.kind) {
    case DiskProblemKind::Chain:
        addChain(out, problem.about, charset, file);
        // A chain problem keeps its place in problem.chain.at; the other kinds with a place use
        // problem.at.
        addPlace(out, problem.chain.at);
        if (problem.chain.kind == ChainProblemKind::LeadsOffDisk) {
            out.key("to").beginObject();
            addPlace(out, problem.chain.to);
            out.endObject();
        }
        if (problem.chain.kind == ChainProblemKind::CrossesError) out.field("error", problem.chain.driveError);
        break;
    case DiskProblemKind::Shared:
        addChains(out, problem, charset);
        addPlace(out, problem.at);
        break;
    case DiskProblemKind::FreeInBam:
        addChain(out, problem.about, charset, file);
        addPlace(out, problem.at);
        break;
    case DiskProblemKind::UsedUnowned: addPlace(out, problem.at); break;
    case DiskProblemKind::BamCount:
        out.field("track", problem.track);
        out.field("count", problem.count);
        out.field("bitmap", problem.bitmap);
        break;
    case DiskProblemKind::BlockCount:
        addChain(out, problem.about, charset, file);
        out.field("listed", problem.listed);
        out.field("held", problem.held);
        break;
    case DiskProblemKind::SharesSectors:
        // Written directly rather than through addChain, which could add "file".
        out.field("chain", utf8Of(chainName(problem.about, charset)));
        out.field("count", problem.count);
        addChains(out, problem, charset);
        break;
    }
    out.endObject();
}

std::string failureLine(std::string_view name, std::string_view message) {
    JsonWriter out;
    imageObject(out, name);
    out.field("error", validUtf8(message));
    out.endObject();
    // The line is copied into a string of its own, since the writer ends with this call.
    return std::string(out.endLine());
}
