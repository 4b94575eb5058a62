// The pieces that the JSON form of every mode is made of (JSON Lines, one
// object per image, through nlohmann-json): the schema, an image's first
// fields, text objects of the disk's bytes, problems as objects, what a
// file's object says of its contents, the object of an image that cannot
// be read, and an object as its line, whole or a piece at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/charsets.h"
#include "disk/chain_problems.h"
#include "disk/disk_problems.h"
#include "modes/image_run.h"

// Objects keep their fields in the order they are given.
using Json = nlohmann::ordered_json;

// An empty object with room for that many fields.
Json objectOf(size_t fields);
// Adds a field behind those the object has, without looking for one of the
// same name: each object of the form is built field after field, each name
// once.
// Returns the field's value.
Json& addField(Json& object, std::string_view name, Json value);

// Every object's "schema"; a later version of the form only adds fields.
inline constexpr std::string_view kJsonSchema = "d64tools/1";

// {"schema", "image": the name as given, each byte that is no UTF-8 as
// U+FFFD}: the first fields of every image's object.
Json imageObject(std::string_view name);

// Bytes of the disk as {"text": each byte's glyph in the character set, as
// UTF-8 whatever the locale; "hex": the bytes as lower-case hex}.
Json textObject(std::string_view bytes, Charset charset);

// A problem as {"text": its line as the text form prints it (UTF-8),
// "kind", and the values of its kind}. The chains a problem names are
// "chain" (one) or "chains" (at most kNamedChains), and "others" the count
// of those it does not name, where there are any.
Json problemObject(const DiskProblem& problem, Charset charset);
// A problem of one file's chain (as --extract reports it): name, the
// chain's name as the lines show it.
Json chainProblemObject(const ChainProblem& problem, const PlainLine& name);

// What a file's object says of its contents: "length" (the bytes --extract
// writes), "problems" (an array of problem objects) and, where there is
// one, "sha256".
void addFileContents(Json& file, uint64_t length, Json problems, const std::optional<std::string>& sha256);

// The line of an image that cannot be read: {"schema", "image", "error":
// the message its line on standard error gives}.
std::string failureLine(std::string_view name, std::string_view message);

// The object on one line, and its line end.
std::string jsonLine(const Json& object);

// An object written as its line a piece at a time, so that an object of
// thousands of files never stands whole in memory: the bytes that jsonLine
// gives for the whole object. Its fields are values, or arrays whose
// elements come one by one.
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::function<void(std::string_view)> out) : out_(std::move(out)) {}
    void field(std::string_view name, const Json& value);
    // Each field of an object, in its order.
    void fields(const Json& object);
    void beginArray(std::string_view name);
    void element(const Json& value);
    void endArray();
    // The object's end and the line's.
    void end();

private:
    void key(std::string_view name);
    std::function<void(std::string_view)> out_;
    bool started_ = false;
    bool firstElement_ = true;
};
