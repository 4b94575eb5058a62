// The JSON writer against nlohmann-json's dump of the same values (compact,
// invalid UTF-8 replaced): every byte in a name, quotes and backslashes,
// broken UTF-8 of each kind, the longest names; objects, arrays, numbers at
// their limits; and each line parsed back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/json_writer.h"
#include "host/utf8.h"

namespace {

using Json = nlohmann::ordered_json;

std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The writer's line of one string, without its line end.
std::string written(std::string_view text) {
    JsonWriter out;
    out.value(text);
    const std::string_view line = out.endLine();
    return std::string(line.substr(0, line.size() - 1));
}

const std::string kFffd = "\uFFFD";

// Broken UTF-8, and what stands for it: one U+FFFD for a byte that begins
// no character, one for the longest start of a character that is cut short.
const struct {
    const char* what;
    std::string bytes, text;
} kUtf8Cases[] = {
    {"a lone continuation byte", "a\x80z", "a" + kFffd + "z"},
    {"continuation bytes in a row", "\x80\xBF", kFffd + kFffd},
    {"C0 and C1 begin nothing", "\xC0\x80\xC1\xBF", kFffd + kFffd + kFffd + kFffd},
    {"F5 to FF begin nothing", "\xF5\x80\xFE\xFF", kFffd + kFffd + kFffd + kFffd},
    {"an overlong three-byte form", "\xE0\x80\x80", kFffd + kFffd + kFffd},
    {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", kFffd + kFffd + kFffd + kFffd},
    {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    {"two bytes of three, then a letter", "\xE2\x82" "A", kFffd + "A"},
    {"three bytes of four, then a letter", "\xF0\x9F\x98" "A", kFffd + "A"},
    {"cut short at the end", "A\xE2\x82", "A" + kFffd},
    {"a lead byte alone at the end", "A\xF0", "A" + kFffd},
    {"cut short by the start of a whole character", "\xE2\x82\xE2\x82\xAC", kFffd + "\u20AC"},
    {"cut short by a control character", "\xE2\n", kFffd + "\n"},
    {"cut short by a quote", "\xC3\"", kFffd + "\""},
    {"the edges of every form, whole", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                                       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     "\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF"},
};

TEST(JsonWriter, BrokenUtf8AsNlohmannReplacesIt) {
    for (const auto& c : kUtf8Cases) {
        SCOPED_TRACE(c.what);
        const std::string line = written(c.bytes);
        EXPECT_EQ(line, dumped(c.bytes));
        EXPECT_EQ(Json::parse(line), c.text);
    }
}

// Names of every kind: each byte in a name, each byte as a whole name of
// 16 (the longest a slot holds), all 256 in one, the longest glyph text a
// name can show (16 glyphs of four bytes), quotes, backslashes, a slash.
std::vector<std::string> hostileNames() {
    std::vector<std::string> names = {"", "\"", "\\", "\\\"", "\"NAME\"", "a\\b\\\\c", "/", "</script>",
                                      "\x7f", "\u00A0\u2302\u25BA"};
    std::string every;
    for (int b = 0; b < 256; ++b) {
        names.push_back("FILE" + std::string(1, static_cast<char>(b)) + "X");
        names.emplace_back(16, static_cast<char>(b));
        every += static_cast<char>(b);
    }
    names.push_back(every);
    std::string glyphs;
    for (int i = 0; i < 16; ++i) glyphs += "\U0001FB98";
    names.push_back(glyphs);
    return names;
}

TEST(JsonWriter, EveryByteInANameAsNlohmannWritesIt) {
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::string line = written(name);
        ASSERT_EQ(line, dumped(name));
        const Json back = Json::parse(line);
        // Valid UTF-8 comes back as it went in, broken UTF-8 with the
        // U+FFFDs that validUtf8 puts in (as it does for an image's name).
        EXPECT_EQ(back, validUtf8(name));
    }
}

TEST(JsonWriter, ValuesInObjectsAndArraysAsNlohmannWritesThem) {
    JsonWriter out;
    out.beginObject();
    out.field("schema", "d64tools/1");
    out.key("empty").beginObject();
    out.endObject();
    out.key("none").beginArray();
    out.endArray();
    out.key("values").beginArray();
    out.value(0);
    out.value(-1);
    out.value(true);
    out.value(false);
    out.value(nullptr);
    out.value(std::string("text"));
    out.beginObject();
    out.key("deep").beginArray();
    out.beginArray();
    out.endArray();
    out.value(uint8_t{255});
    out.endArray();
    out.endObject();
    out.endArray();
    out.field("least", std::numeric_limits<int64_t>::min());
    out.field("most", std::numeric_limits<uint64_t>::max());
    out.field("small", int8_t{-128});
    out.field("last", nullptr);
    out.endObject();
    const Json tree = {
        {"schema", "d64tools/1"},
        {"empty", Json::object()},
        {"none", Json::array()},
        {"values", {0, -1, true, false, nullptr, "text", {{"deep", {Json::array(), 255}}}}},
        {"least", std::numeric_limits<int64_t>::min()},
        {"most", std::numeric_limits<uint64_t>::max()},
        {"small", -128},
        {"last", nullptr},
    };
    const std::string line(out.endLine());
    EXPECT_EQ(line, dumped(tree) + "\n");
    EXPECT_EQ(Json::parse(line), tree);

    // The next line in the same writer holds only itself.
    out.clear();
    out.beginArray();
    out.value(1);
    out.endArray();
    EXPECT_EQ(out.endLine(), "[1]\n");
}

}  // namespace
