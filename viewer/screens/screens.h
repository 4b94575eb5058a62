// The viewer's steps and the helpers its screens share.
#pragma once

#include "console/console.h"
#include "disk/directory.h"
#include "disk_header_lines.h"
#include "viewer_texts.h"
#include "screens/viewer_state.h"

// Start-up: tables, banner, image name, size test, error block. Returns the
// first screen, or ends the program (startup.cpp).
Step startViewer(Console& console, ViewerState& state, std::string_view commandLine);
// The viewer's report of any run error: a line end, its message, the end.
[[noreturn]] void errorReport(Console& console, const RunError& error);

// Bytes of the disk (a name, an ID, the dump's characters) as one print
// item, shown in the viewer's character set.
void putDiskText(Console& console, const ViewerState& state, std::string_view text);
// A catalogue line as print items: the file's name in the viewer's set.
void putCatalogueLine(Console& console, const ViewerState& state, std::string_view line);

Step diskInfoScreen(Console& console, ViewerState& state);

// The current sector (current_sector.cpp).
// 20 for tracks up to 17, 18 up to 24, 17 up to 30, 16 from 31 on.
int highestSector(int track);
// The current track and sector read from the image, with the link taken
// from it.
void readCurrentSector(ViewerState& state);
// Asks for a track (trackPrompt) and then a sector ("Sector: "), the second
// prompt at row and column when row is not 0. False when either answer is
// empty, with nothing changed; otherwise the typed sector becomes the
// current one in free-roaming mode (a track off the disk is 18, a sector
// outside the track 0).
bool askTrackAndSector(Console& console, ViewerState& state, std::string_view trackPrompt, int sectorRow = 0,
                       int sectorColumn = 0);

Step catalogueScreen(Console& console, ViewerState& state);
// The catalogue of the directory from linkTrack/linkSector: its first 144
// listed files.
void buildCatalogue(ViewerState& state);
int16_t pageCountOf(int16_t fileCount);
// Q or Esc: the farewell.
Step farewell(Console& console);

Step collectChain(Console& console, ViewerState& state);
Step sectorView(Console& console, ViewerState& state);
// Row r (1..16) of the sector dump: hex bytes with the active-bytes marker,
// then the same bytes as characters.
Text dumpRow(const ViewerState& state, int r);
