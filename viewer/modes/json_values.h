// The pieces that the JSON form of every mode is made of (JSON Lines, one
// object per image, written as it is made by the run's one JsonWriter): the
// schema, an image's first fields, text objects of the disk's bytes,
// problems as objects, what a file's object says of its contents, and the
// line of an image that cannot be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/chain_problems.h"
#include "disk/disk_problems.h"
#include "host/charsets.h"
#include "host/json_writer.h"
#include "host/plain_line.h"

// Every object's "schema"; a later version of the form only adds fields.
inline constexpr std::string_view kJsonSchema = "d64tools/1";

// Begins an image's object with {"schema", "image": the name as given, each
// byte that is no UTF-8 as U+FFFD}, the first fields of every image's
// object; the caller writes the others and ends it.
void imageObject(JsonWriter& out, std::string_view name);

// Bytes of the disk as {"text": each byte's glyph in the character set, as
// UTF-8 whatever the locale; "hex": the bytes as lower-case hex}.
void textObject(JsonWriter& out, std::string_view bytes, Charset charset);

// Whether a problem's object says which listed file it is of.
enum class FileIndex {
    Left,   // --extract: its files are those chosen, not the listing's
    Given,  // --list, --map: "file", the index in "files" of the listed entry whose chains it is of
};

// A problem as {"text": its line as the text form prints it (UTF-8),
// "kind", and the values of its kind}. The chains a problem names are
// "chain" (one) or "chains" (at most kNamedChains), and "others" the count
// of those it does not name, where there are any. With FileIndex::Given, a
// problem of a listed file's chain or of its side sectors (the kinds that
// name one "chain" of a file, but for sharesSectors, which stands in the
// file's own object only) has "file": problem.about.entry.
void problemObject(JsonWriter& out, const DiskProblem& problem, Charset charset, FileIndex file);

// What a file's object says of its contents: "length" (the bytes --extract
// writes), "problems" (an array of the problem objects that problems()
// writes) and, where there is one, "sha256".
template <typename Problems>
void addFileContents(JsonWriter& out, uint64_t length, const Problems& problems,
                     const std::optional<std::string>& sha256) {
    out.field("length", length);
    out.key("problems").beginArray();
    problems();
    out.endArray();
    if (sha256) out.field("sha256", *sha256);
}

// The line of an image that cannot be read: {"schema", "image", "error":
// the message its line on standard error gives}.
std::string failureLine(std::string_view name, std::string_view message);
