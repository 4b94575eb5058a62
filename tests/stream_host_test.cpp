#include "stream_host.h"

#include <gtest/gtest.h>

#include "ansi.h"

namespace {

TEST(Glyphs, StreamTextHasNoControlsButLineEnds) {
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (b != '\n') every += static_cast<char>(b);
    std::string text = streamText(every + "\n");
    EXPECT_TRUE(ansi::foreignControls(text).empty());
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
