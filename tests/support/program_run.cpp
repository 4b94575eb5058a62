#include "program_run.h"

#include "scripted_host.h"

ProgramRun runWithKeys(ProgramEntry entry, const std::string& commandLine, const std::string& keys) {
    ScriptedHost host;
    host.type(keys);
    Console console(host);
    int status = entry(console, commandLine);
    console.show();
    return {status, host.transcript(), host.beeps()};
}
