// libFuzzer target: the viewer's steps on an image of any length and a short
// script of keys, through the scripted console; and the map and the JSON
// object of every image of a length the viewer takes.
//   input: byte 0 = n (the script's length, at most 48), n key bytes, then
//   the image bytes.
// Extended keys are written as byte 0 followed by the scan code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "disk_json.h"
#include "disk_map.h"
#include "exit_status.h"
#include "scripted_host.h"
#include "sha256.h"
#include "temp_files.h"
#include "viewer.h"

namespace {

// The image of each input, in a folder of its own that is removed with it
// when the fuzzer ends (libFuzzer's orderly ends go through exit()).
std::string imagePath() {
    static const TempDir folder("tavik-fuzz");
    return folder.file("FUZZ.D64");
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
        const DiskMap map = mapDisk({reinterpret_cast<const uint8_t*>(image.data()), image.size()}, Charset::Petscii);
        const std::string text = mapText(map, Glyphs::of(TextEncoding::Utf8), false);
        // Without colour the map holds no control byte but its line ends.
        for (char c : text)
            if ((static_cast<uint8_t>(c) < 32 && c != '\n') || c == 127) std::abort();
        // The JSON form of the same image is one line that parses, whatever
        // the names hold.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        const ImageLayout layout = *imageLayoutOf(static_cast<int32_t>(image.size()));
        const ImageBytes disk(bytes, *layout.format);
        BinaryFile unused;
        const NamedImage named{path, static_cast<int32_t>(image.size()), layout, unused, keys};
        const std::string line = jsonLine(diskObject(named, bytes, readListing(disk, ListingDepth::Hashes), map,
                                                     sha256Hex(bytes), Charset::Petscii, DiskJson::Map));
        if (line.find('\n') != line.size() - 1 || nlohmann::json::parse(line).at("schema") != kJsonSchema) std::abort();
    }
    return 0;
}
