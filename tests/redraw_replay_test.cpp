// A recorded run of the viewer, replayed through the screen renderer into a
// model terminal: after every frame the terminal shows exactly the frame,
// and no frame takes more bytes than the recording kept for it.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image_builder.h"
#include "app/options.h"
#include "in_temp_dir.h"
#include "console/screen_renderer.h"
#include "console/scripted_host.h"
#include "terminal_model.h"
#include "viewer.h"

#ifndef D64_TEST_DATA
#error "D64_TEST_DATA names the folder of the recorded figures"
#endif

namespace {

// Keeps every frame the viewer presents, as a terminal host would see it.
struct RecordingHost : ScriptedHost {
    bool wantsStream() const override { return false; }
    void present(const Frame& frame) override {
        ScriptedHost::present(frame);
        frames.push_back(frame);
    }
    std::vector<Frame> frames;
};

class RedrawReplay : public InTempDir {
protected:
    RedrawReplay() {
        // A long file of varied sectors, a short one, and a track whose
        // sectors differ in one dump row.
        ImageBuilder img("REPLAY DISK", "RD");
        std::mt19937 random(1541);
        std::string data = "\x01\x08";
        while (data.size() < 254 * 120) data += static_cast<char>(random() & 0xFF);
        img.addFile({"LONG FILE", 130, data, {}, {}});
        img.addFile({"SHORT", 129, "HELLO", {}, {}});
        for (int i = 0; i < 20; ++i) img.addFile({"FILE " + std::to_string(i), 129, std::string(300, 'x'), {}, {}});
        for (int s = 0; s < DiskFormat::sectorsInTrack(30); ++s)
            for (int i = 112; i < 128; ++i) img.sector(30, s)[static_cast<size_t>(i)] = static_cast<uint8_t>(s * 16 + i % 16);
        img.write("replay.d64");
    }

    // The frames of one run: the catalogue walked down and up, a file's
    // sectors forwards and backwards, a Goto to track 30, its sectors one
    // by one, and back to the catalogue for the next file.
    std::vector<Frame> record(const std::vector<std::string>& args) {
        Invocation invocation;
        EXPECT_EQ(parseOptions(args, viewerProgram().options, invocation), "");
        RecordingHost host;
        host.stopWhenDone(true);
        host.press(scanKey(scan::kDown));
        host.press(scanKey(scan::kUp));
        host.type("\r" + std::string(12, 'N') + std::string(5, 'P') + "G30\r0\r" + std::string(16, '+') +
                  std::string(3, '-') + "S");
        for (int i = 0; i < 6; ++i) host.press(scanKey(scan::kDown));
        host.type("\r++");
        Console console(host);
        try {
            runViewer(console, invocation);
        } catch (const ScriptDone&) {
        }
        return host.frames;
    }

    // Replays the frames; the bytes each one took.
    static std::vector<size_t> replay(const std::vector<Frame>& frames) {
        const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8);
        ScreenRenderer renderer(glyphs);
        TerminalModel terminal;
        std::vector<size_t> sizes;
        for (size_t n = 0; n < frames.size(); ++n) {
            const Frame& frame = frames[n];
            const std::string bytes = renderer.frame(frame, kRows);
            sizes.push_back(bytes.size());
            EXPECT_TRUE(terminal.apply(bytes)) << "frame " << n;
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kColumns; ++c) {
                    const size_t i = static_cast<size_t>(c - 1);
                    const std::string_view glyph = glyphs.table(frame.setRow(r)[i]).text(frame.row(r)[i]);
                    if (terminal.cell(r, c) != glyph) {
                        ADD_FAILURE() << "frame " << n << ", row " << r << ", column " << c;
                        return sizes;
                    }
                }
            EXPECT_EQ(terminal.cursorRow(), frame.cursorRow) << "frame " << n;
            EXPECT_EQ(terminal.cursorColumn(), std::min(frame.cursorColumn, kColumns)) << "frame " << n;
        }
        return sizes;
    }
};

// The recording: for each run, the bytes of each of its frames.
std::vector<size_t> recordedSizes(const std::string& run) {
    std::ifstream in(std::string(D64_TEST_DATA) + "/redraw_bytes.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name != run + ":") continue;
        std::vector<size_t> sizes;
        for (size_t n; words >> n;) sizes.push_back(n);
        return sizes;
    }
    return {};
}

TEST_F(RedrawReplay, EveryFrameShownExactlyInNoMoreBytesThanRecorded) {
    for (const std::string run : {"cp437", "petscii-lower"}) {
        SCOPED_TRACE(run);
        const std::vector<size_t> sizes = replay(record({"--charset=" + run, "replay"}));
        ASSERT_GT(sizes.size(), 40u);
        const std::vector<size_t> recorded = recordedSizes(run);
        std::ostringstream line;
        line << run << ":";
        for (size_t n : sizes) line << ' ' << n;
        // What to record when the run changes or takes fewer bytes.
        if (sizes != recorded) std::cout << line.str() << "\n";
        EXPECT_EQ(sizes.size(), recorded.size()) << "the run no longer has the recorded frames";
        if (sizes.size() != recorded.size()) continue;
        for (size_t n = 0; n < sizes.size(); ++n) EXPECT_LE(sizes[n], recorded[n]) << "frame " << n;
    }
}

}  // namespace
