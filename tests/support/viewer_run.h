// Runs of the viewer through a scripted console, stopped at the wait after
// the last key so that the screen shows what the user would see there.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "screen_rows.h"
#include "hooked_host.h"
#include "app/options.h"
#include "console/scripted_host.h"

constexpr int kStillWaiting = -1;  // the status of a run stopped at a wait
constexpr uint8_t kMarker = 16;
const std::string kDown = scanKey(scan::kDown);
const std::string kUp = scanKey(scan::kUp);
const std::string kEsc = "\x1b";
const std::string kMenu = "[S]elect File  [Q]uit  [N]ext Link  [P]revious Link  [G]oto  [+,-]Sector Move";

// Each item is a scan-code key or typed text (one key per byte).
using Script = std::vector<std::string>;
Script operator+(Script a, const Script& b);

// A name of up to 16 bytes as the screen shows it: the padding bytes 160 become 0.
std::string shownName(const std::string& name);


struct ViewerRun {
    HookedHost host;
    Console console;
    int status = kStillWaiting;

    // stopAtWait false lets the input run dry instead (a break).
    ViewerRun(const Invocation& commandLine, const Script& keys, std::function<void()> action = {},
              size_t beforeKey = 0, bool stopAtWait = true);
    std::string row(int r) const { return console.rowText(r); }
    std::string screen() const;
    // The first row that holds text, 0 when none does.
    int rowShowing(const std::string& text) const;
    bool shows(const std::string& text) const { return rowShowing(text) != 0; }
    // The rows whose column 1 holds the catalogue's marker.
    std::vector<int> markerRows() const;
};
