// One program run on a scripted console.
#include "program_run.h"

#include "hooked_host.h"

ProgramRun runWithKeys(ProgramEntry entry, const std::string& commandLine, const std::string& keys,
                       std::function<void()> action, size_t beforeKey) {
    HookedHost host;
    host.type(keys);
    host.action = std::move(action);
    host.beforeKey = beforeKey;
    // Counted once the keys are queued: HookedHost fires when scriptLength - beforeKey keys are
    // left, so with 5 keys and beforeKey 2 it fires at 3 left.
    host.scriptLength = host.keysLeft();
    Console console(host);
    int status = entry(console, commandLine);
    console.show();
    return {status, host.transcript(), host.beeps()};
}
