// libFuzzer target: each program on raw terminal bytes, through the key
// decoder, with every frame drawn by both renderers and checked against the
// host's own escape sequences, and the image checked afterwards.
//   input: byte 0 selects (bits 0-1: tavik, zanto, flawmark, or zanto asking
//   for the path; bit 2: the keys come from a pipe, not a terminal; bit 3:
//   a person's keyboard and screen; bits 4-5: the image's length: plain,
//   with an error block, 1000 bytes, or a G64 dump); byte 1 = n, the number
//   of key bytes; then n key bytes; then up to 512 bytes laid over the
//   header sector and the first directory sector of a blank image, or, for
//   a dump, following its signature.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/ansi.h"
#include "console/console.h"
#include "erroradd.h"
#include "disk/disk_format.h"
#include "console/key_decoder.h"
#include "console/line_renderer.h"
#include "disk/records.h"
#include "renamer.h"
#include "console/screen_renderer.h"
#include "temp_files.h"
#include "viewer.h"

namespace {

// The folder of each input's image, removed with it when the fuzzer ends
// (libFuzzer's orderly ends go through exit()).
const std::string& folder() {
    static const TempDir dir("d64-programs-fuzz");
    return dir.path();
}

void mustBeOwnSequences(const std::string& bytes) {
    if (!ansi::foreignControls(bytes).empty()) std::abort();
}

// Keys from the fuzzer's bytes as a terminal or a pipe sends them; each
// frame drawn in stream mode and in screen mode, as the terminal host would.
class FuzzHost : public ConsoleHost {
public:
    FuzzHost(std::string keys, bool pipe, bool person) : decoder_(pipe), person_(person) { decoder_.feed(keys); }
    void present(const Frame& frame) override {
        mustBeOwnSequences(lines_.frame(frame));
        mustBeOwnSequences(screen_.frame(frame, frame.cursorRow % 2 ? kRows : kScrollRows));
        // A suspend and resume at every tenth frame.
        if (++frames_ % 10 == 0) {
            mustBeOwnSequences(lines_.leave(frame) + lines_.resume(frame));
            screen_.invalidate();
        }
    }
    void finish(const Frame& frame) override {
        mustBeOwnSequences(lines_.leave(frame));
        mustBeOwnSequences(screen_.leave(frame, kRows));
    }
    void beep() override {}
    HostKey pollKey() override { return next(); }
    HostKey waitKey() override { return next(); }
    void discardPending() override {}
    bool interactive() const override { return person_; }
    void pause(int) override {}

private:
    HostKey next() {
        if (auto k = decoder_.next(false)) return {HostKey::Key, *k};
        if (auto k = decoder_.next(true)) return {HostKey::Key, *k};
        return {HostKey::EndOfInput, {}};
    }

    KeyDecoder decoder_;
    bool person_;
    LineRenderer lines_{kScrollRows};
    ScreenRenderer screen_;
    int frames_ = 0;
};

std::string readAll(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// Whether after differs from before only in [from, to), at the same length.
bool changedOnlyIn(const std::string& before, const std::string& after, size_t from, size_t to) {
    if (before.size() != after.size()) return false;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && (i < from || i >= to)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t select = data[0];
    const size_t n = std::min<size_t>(data[1], size - 2);
    std::string keys(reinterpret_cast<const char*>(data + 2), n);
    const std::string over(reinterpret_cast<const char*>(data + 2 + n), std::min<size_t>(size - 2 - n, 512));

    const int32_t lengths[] = {kStandardDisk.plainLength(), kStandardDisk.errorBlockLength(), 1000, kStandardDisk.plainLength()};
    std::string image(static_cast<size_t>(lengths[(select >> 4) & 3]), '\0');
    const auto headerAt = static_cast<size_t>(kStandardDisk.headerPosition() - 1);
    if (image.size() > headerAt) image.replace(headerAt, std::min(over.size(), image.size() - headerAt), over);
    if (((select >> 4) & 3) == 3) image = "GCR-1541" + over;
    const std::string name = folder() + "/FUZZ";
    const std::string path = name + ".D64";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);

    const int program = select & 3;
    std::string commandLine = program == 2 ? name : path;
    if (program == 3) {
        keys = path + "\r" + keys;  // the path typed at the prompt
        commandLine.clear();
    }
    FuzzHost host(keys, (select & 4) != 0, (select & 8) != 0);
    Console console(host);
    int status = 0;
    try {
        status = program == 0 ? runViewer(console, commandLine)
                 : program == 2 ? runErrorAdder(console, commandLine)
                                : runRenamer(console, commandLine);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    console.finish();

    // Every end is orderly; only the error adder has the standard report.
    if (status != kExitSuccess && status != kExitFailure && !(program == 2 && status == kExitReport)) std::abort();
    const std::string after = readAll(path);
    const size_t nameAt = static_cast<size_t>(kStandardDisk.headerPosition() - 1) + headerField::kDiskName;
    bool allowed = after == image;
    if (program == 1 || program == 3) allowed = allowed || changedOnlyIn(image, after, nameAt, nameAt + kNameLength);
    if (program == 2) {
        // The error block, added to a plain image or written anew.
        const auto blockAt = static_cast<size_t>(kStandardDisk.plainLength());
        if (image.size() == static_cast<size_t>(kStandardDisk.plainLength()))
            allowed = allowed || (after.size() == static_cast<size_t>(kStandardDisk.errorBlockLength()) &&
                                  after.compare(0, blockAt, image) == 0);
        if (image.size() == static_cast<size_t>(kStandardDisk.errorBlockLength()))
            allowed = allowed || changedOnlyIn(image, after, blockAt, image.size());
    }
    // A dump is never changed.
    if (((select >> 4) & 3) == 3) allowed = after == image;
    if (!allowed) std::abort();
    return 0;
}
