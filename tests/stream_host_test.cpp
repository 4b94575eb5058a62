// The stream host: text in order, glyphs in the locale's encoding.
#include "console/stream_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "console/ansi.h"
#include "console/console.h"

namespace {

TEST(Glyphs, StreamTextHasNoControlsButLineEnds) {
    std::string every;
    // The line end is held back here so that the one appended below is the only one, and must come
    // last.
    for (int b = 0; b < 256; ++b)
        if (b != '\n') every += static_cast<char>(b);
    std::string text = streamText(every + "\n");
    EXPECT_TRUE(ansi::foreignControls(text).empty());
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(Glyphs, StreamTextShowsEachByteInItsSet) {
    // One set per text byte: 0 for the first A, PetsciiLower for the next two, 0 for the line end.
    // So the same byte 0x41 shows as "A" and then "a".
    const std::string sets = std::string(1, '\0') + std::string(2, static_cast<char>(Charset::PetsciiLower)) + '\0';
    EXPECT_EQ(streamText("AAA\n", sets), "Aaa\n");
    EXPECT_EQ(streamText("AAA\n", sets, Glyphs::of(TextEncoding::Ascii)), "Aaa\n");
    EXPECT_EQ(streamText("\xc1", std::string(1, static_cast<char>(Charset::Petscii)), Glyphs::of(TextEncoding::Ascii)), ".");
}

// A write that fails (a full disk) ends the run at it, with its errno for
// the line on standard error.
TEST(StreamHost, AFailedWriteEndsTheRunWithItsError) {
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC), out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(out, 0);
    int error = 0;
    {
        StreamHost host(in, out);
        Console console(host);
        console.putLine("Operation Complete!");
        try {
            console.show();
        } catch (const OutputFailed& failed) {
            error = failed.error;
        }
    }
    EXPECT_EQ(error, ENOSPC);
    ::close(in);
    ::close(out);
}

}  // namespace
