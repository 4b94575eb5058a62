// The viewer's steps and the helpers its screens share.
#pragma once

#include <functional>

#include "console.h"
#include "viewer_state.h"

// Start-up: tables, banner, image name, size test, error block. Returns the
// first screen, or ends the program.
Step startViewer(Console& console, ViewerState& state, std::string_view commandLine);
// The message for an image of a length the viewer does not take.
inline constexpr std::string_view kUnsupportedImage = "Unsupported or Damaged Disk Image.";

// The viewer's report of any run error: a line end, its message, the end.
[[noreturn]] void errorReport(Console& console, const RunError& error);
// That message: "Disk Image Not Found.", "Invalid Path." or "Program
// Terminated.   ErrorCode:" and the number.
Text errorMessageOf(const RunError& error);
void banner(Console& console);
// The display name shown after "Image: " for an image path; ".D64" found
// at extPos (1-based).
Text displayNameOf(const Text& imagePath, int extPos);
// A display name in the room left on its row (room characters): as it is
// when it fits, else its last characters, the first of them replaced by
// '<' to mark the cut (the end of a path tells images apart).
Text fittedToRoom(const Text& name, int room);

// Bytes of the disk (a name, an ID, the dump's characters) as one print
// item, shown in the viewer's character set.
void putDiskText(Console& console, const ViewerState& state, std::string_view text);
// A catalogue line as print items: the file's name in the viewer's set.
void putCatalogueLine(Console& console, const ViewerState& state, std::string_view line);

Step diskInfoScreen(Console& console, ViewerState& state);
// Name bytes as shown: 160 becomes 0 (an empty cell), 0..31 become ".".
Text convertName(const uint8_t* bytes, size_t n);

// The current sector (current_sector.cpp).
// 20 for tracks up to 17, 18 up to 24, 17 up to 30, 16 from 31 on.
int highestSector(int track);
// readSector of the current track and sector, with the link taken from it.
void readCurrentSector(ViewerState& state);
// Asks for a track (trackPrompt) and then a sector ("Sector: "), the second
// prompt at row and column when row is not 0. False when either answer is
// empty, with nothing changed; otherwise the typed sector becomes the
// current one in free-roaming mode (a track outside 1..35 is 18, a sector
// outside the track 0).
bool askTrackAndSector(Console& console, ViewerState& state, std::string_view trackPrompt, int sectorRow = 0,
                       int sectorColumn = 0);

Step catalogueScreen(Console& console, ViewerState& state);
// The directory walk from linkTrack/linkSector: each listed slot, in order,
// handed to take until it returns false; ends at a sector it has seen
// before.
void walkDirectory(ViewerState& state, const std::function<bool(const DirectoryEntry&)>& take);
// The catalogue of the walk: its first 144 files.
void buildCatalogue(ViewerState& state);
CatalogueLine catalogueLine(const CatalogueRecord& record, const FileTypeTable& fileTypes);
int16_t pageCountOf(int16_t fileCount);
// Q or Esc: the farewell.
Step farewell(Console& console);

Step collectChain(Console& console, ViewerState& state);
Step sectorView(Console& console, ViewerState& state);
// Row r (1..16) of the sector dump: hex bytes with the active-bytes marker,
// then the same bytes as characters.
Text dumpRow(const ViewerState& state, int r);
