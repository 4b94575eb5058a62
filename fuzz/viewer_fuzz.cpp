// libFuzzer target: the viewer's steps on an image of any length and a short
// script of keys, through the scripted console; the map, the JSON object
// and the program modes (--basic, --text, --disassemble) of every image of
// a length the viewer takes; and its files extracted into a folder,
// outside which nothing may appear.
//   input: byte 0 = n (the script's length, at most 48), n key bytes, then
//   the image bytes.
// Extended keys are written as byte 0 followed by the scan code.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "modes/disk_json.h"
#include "modes/json_values.h"
#include "disk/disk_check.h"
#include "host/exit_status.h"
#include "modes/extract.h"
#include "app/options.h"
#include "modes/problem_lines.h"
#include "modes/program_modes.h"
#include "console/scripted_host.h"
#include "host/sha256.h"
#include "temp_files.h"
#include "viewer.h"

namespace {

// The image of each input, in a folder of its own that is removed with it
// when the fuzzer ends (libFuzzer's orderly ends go through exit()).
const TempDir& fuzzFolder() {
    static const TempDir folder("tavik-fuzz");
    return folder;
}
std::string imagePath() { return fuzzFolder().file("FUZZ.D64"); }

// The names in a folder but "." and "..".
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Every file of the image into a fresh folder beside it: afterwards the
// image's folder holds the two of them alone, and the output folder only
// files of its own, none of them temporary.
void extractAll(const std::string& path) {
    const std::string out = fuzzFolder().file("out");
    ::mkdir(out.c_str(), 0700);
    Invocation invocation;
    if (!parseOptions({"--extract", path, "-C", out}, viewerProgram().options, invocation).empty()) std::abort();
    // The problem lines are not this target's to read.
    const int saved = ::dup(STDERR_FILENO);
    const int none = ::open("/dev/null", O_WRONLY);
    ::dup2(none, STDERR_FILENO);
    const int status = extractFiles(invocation, Glyphs::of(TextEncoding::Utf8));
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(none);
    if (status != kExitSuccess && status != kExitFailure && status != kExitMapProblems) std::abort();
    std::vector<std::string> beside = namesIn(fuzzFolder().path());
    std::sort(beside.begin(), beside.end());
    if (beside != std::vector<std::string>{"FUZZ.D64", "out"}) std::abort();
    for (const std::string& name : namesIn(out)) {
        struct stat st;
        const std::string file = out + "/" + name;
        if (name[0] == '.' || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
        ::unlink(file.c_str());
    }
}

// Plain text holds no control byte but its line ends; under the ASCII
// encoding no byte above 127 either.
void checkPlain(const std::string& text, TextEncoding encoding) {
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if ((b < 32 && c != '\n') || b == 127 || (encoding == TextEncoding::Ascii && b > 127)) std::abort();
    }
}

// Each program mode on the image: its own files, every file, and code from
// the start of a BASIC program.
void showEveryWay(std::span<const uint8_t> image) {
    const std::vector<std::string> every = {"*"};
    for (ProgramView view : {ProgramView::Basic, ProgramView::Text, ProgramView::Disassembly}) {
        for (const bool all : {false, true}) {
            const ProgramRequest request{view, Charset::Petscii, all ? every : std::vector<std::string>{}, {}};
            for (const OutputPiece& part : showPrograms(image, request, Glyphs::of(TextEncoding::Utf8), "tavik: F: ").parts)
                checkPlain(part.text, TextEncoding::Utf8);
        }
    }
    const ProgramRequest fromBasic{ProgramView::Disassembly, Charset::PetsciiLower, every, 2049};
    for (const OutputPiece& part : showPrograms(image, fromBasic, Glyphs::of(TextEncoding::Ascii), "tavik: F: ").parts)
        checkPlain(part.text, TextEncoding::Ascii);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t n = std::min<size_t>(data[0] % 49, size - 1);
    const std::string keys(reinterpret_cast<const char*>(data + 1), n);
    const std::string image(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);

    const std::string path = imagePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);

    ScriptedHost host;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0' && i + 1 < keys.size()) {
            host.press(KeyText{'\0', keys[i + 1]});
            ++i;
        } else {
            host.type(std::string(1, keys[i]));
        }
    }
    Console console(host);
    const int status = runViewer(console, path);
    // Every end of the viewer is orderly: a quit, or a message (or input
    // that ran out) and status 1; never the standard report.
    if (status != kExitSuccess && status != kExitFailure) std::abort();

    if (imageKindOf(static_cast<int32_t>(image.size())) != ImageKind::Unsupported) {
        const DiskMap map = mapDisk({reinterpret_cast<const uint8_t*>(image.data()), image.size()});
        // Without colour the map is plain text.
        checkPlain(mapText(map, Glyphs::of(TextEncoding::Utf8), Charset::Petscii, false), TextEncoding::Utf8);
        showEveryWay({reinterpret_cast<const uint8_t*>(image.data()), image.size()});
        extractAll(path);
        // The JSON form of the same image is one line that parses, whatever
        // the names hold, and is what nlohmann-json writes of what it parsed.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        const ImageLayout layout = *imageLayoutOf(static_cast<int32_t>(image.size()));
        const ImageBytes disk(bytes, *layout.format);
        Image named;
        named.name = keys;
        named.path = path;
        named.length = static_cast<int32_t>(image.size());
        named.layout = layout;
        JsonWriter out;
        writeDiskObject(out, named, bytes, readListing(disk, ListingDepth::Hashes), map, sha256Hex(bytes),
                        Charset::Petscii, DiskJson::Map);
        const std::string_view line = out.endLine();
        if (line.find('\n') != line.size() - 1) std::abort();
        const nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
        if (object.at("schema") != kJsonSchema || object.dump() + "\n" != line) std::abort();
    }
    return 0;
}
