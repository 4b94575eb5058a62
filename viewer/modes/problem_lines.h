// The checks of a disk as lines: a chain's name as the lines show it, the
// line of each problem, and the map's text (--map, --list's JSON,
// --extract, the program modes).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "disk/disk_check.h"
#include "disk/g64_image.h"
#include "disk/records.h"
#include "host/charsets.h"
#include "host/glyphs.h"
#include "modes/image_run.h"

// "T/S".
std::string placeText(TrackSector at);
void appendPlace(PlainLine& line, TrackSector at);

// A name field as the problem lines show it: its bytes up to the padding,
// as the catalogue shows them, in quotes, in charset.
PlainLine quotedName(const std::array<uint8_t, kNameLength>& name, Charset charset);
PlainLine quotedName(const DirectoryEntry& entry, Charset charset);
void appendQuotedName(PlainLine& line, const std::array<uint8_t, kNameLength>& name, Charset charset);

// A chain as the lines name it: "the header", "the directory", "\"GAME\"",
// "\"DATA\" (side sectors)".
PlainLine chainName(const MapChain& chain, Charset charset);
void appendChainName(PlainLine& line, const MapChain& chain, Charset charset);

// The line of a problem: the chain's name, then what is wrong
// ("\"GAME\": chain loops at 2/4").
PlainLine problemLine(const PlainLine& name, const ChainProblem& problem);
// What is wrong, behind the name: ": chain loops at 2/4".
void appendProblemText(PlainLine& line, const ChainProblem& problem);

// The problem's line, its names in charset.
PlainLine diskProblemLine(const DiskProblem& problem, Charset charset);
// The same appended to line (whose room a writer of many lines keeps).
void appendDiskProblemLine(PlainLine& line, const DiskProblem& problem, Charset charset);

// The line of a G64 dump's track: "TT LENGTH zone Z (1541 Z) S syncs H
// headers G good MARKS", TT right-aligned in two columns.
std::string gcrTrackLine(const G64TrackFacts& facts);

// Every problem of listed entry i (from 0, in the listing's order): those
// the map finds of its chains (forEachFileProblem), or, for an entry the
// map's walk does not reach, those of its own chains; each names entry i.
// bytes: the image the map was made of.
void forEachListedFileProblem(std::span<const uint8_t> bytes, const DiskMap& map, const DirectoryEntry& entry, size_t i,
                              const ProblemVisitor& each);

// The map as lines: the heading and a line per track, the same for the
// errors where there are any, for a G64 dump "Tracks:" and the line of each
// entry of its table (gcrTracks), an empty line, the problem lines (names
// in charset) and a last line that counts them. With colour, each run of
// cells of one colour stands between ESC [ 3 N m and ESC [ 0 m. Written to
// out a few lines at a time.
void writeMapText(const DiskMap& map, const Glyphs& glyphs, Charset charset, bool colour,
                  const std::function<void(std::string_view)>& out,
                  const std::vector<G64TrackFacts>* gcrTracks = nullptr);
std::string mapText(const DiskMap& map, const Glyphs& glyphs, Charset charset, bool colour);
