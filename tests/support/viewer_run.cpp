// One viewer run on a scripted console, stopped at a wait for a key.
#include "viewer_run.h"

#include "viewer.h"

// Takes a by value, so the caller's script stays as it was.
Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string shownName(const std::string& name) { return name + std::string(16 - name.size(), '\0'); }

ViewerRun::ViewerRun(const Invocation& commandLine, const Script& keys, std::function<void()> action,
                     size_t beforeKey, bool stopAtWait)
    : console(host) {
    host.stopWhenDone(stopAtWait);
    for (const std::string& k : keys) {
        // A scan-code key is two bytes, the first 0, and has to go in as one key; type() would
        // make two of it.
        if (k.size() == 2 && k[0] == '\0') host.press(k);
        else host.type(k);
    }
    host.action = std::move(action);
    host.beforeKey = beforeKey;
    host.scriptLength = host.keysLeft();
    // ScriptDone ends the run at a wait, and status then keeps kStillWaiting.
    try {
        status = runViewer(console, commandLine);
    } catch (const ScriptDone&) {
    }
    console.show();
}

// Rows are joined without line ends, so a text running from one row into the next can be found
// here but not by rowShowing().
std::string ViewerRun::screen() const {
    std::string all;
    for (int r = 1; r <= kRows; ++r) all += row(r);
    return all;
}

int ViewerRun::rowShowing(const std::string& text) const {
    for (int r = 1; r <= kRows; ++r)
        if (row(r).find(text) != std::string::npos) return r;
    return 0;
}

std::vector<int> ViewerRun::markerRows() const {
    std::vector<int> rows;
    for (int r = 1; r <= kRows; ++r)
        if (console.cell(r, 1) == kMarker) rows.push_back(r);
    return rows;
}
