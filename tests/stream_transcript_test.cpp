// The stream transcript: the text in order and its column.
#include "console/stream_transcript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A terminal's console keeps no text, but its zone and tab steps still go
// by the column; handing the text over keeps the open line where it is.
TEST(StreamTranscript, CountsTheColumnWhetherOrNotItKeepsTheText) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        StreamTranscript t(keep);
        t.put("abc", 2);
        EXPECT_EQ(t.column(), 4);
        t.endOpenLine();
        t.endOpenLine();  // the line is empty now: no second line end
        t.put('x', 0);
        EXPECT_EQ(t.take(), keep ? "abc\nx" : "");
        EXPECT_EQ(t.column(), 2);
        EXPECT_EQ(t.sets(), "");
        t.put('y', 1);
        t.lineEnd();
        EXPECT_EQ(t.text(), keep ? "y\n" : "");
        EXPECT_EQ(t.sets(), keep ? std::string("\1\0", 2) : "");
        EXPECT_EQ(t.column(), 1);
    }
}

}  // namespace
