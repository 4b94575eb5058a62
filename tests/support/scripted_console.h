// A console on a scripted host, for tests that drive the screen model
// directly.
#pragma once

#include "console/console.h"
#include "console/scripted_host.h"

struct ScriptedConsole {
    // The cursor starts on startRow, as a terminal's prompt would leave it.
    explicit ScriptedConsole(int startRow = 1) : host(startRow) {}
    ScriptedHost host;
    Console console{host};
};
