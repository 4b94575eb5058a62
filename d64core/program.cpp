#include "program.h"

#include <cstdio>

namespace {

std::string hex4(uint16_t v) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

void standardReport(Console& console, const RunError& error, std::string_view module, ProgramLocation where) {
    std::string name(module.substr(0, 8));
    name.resize(8, ' ');
    console.teletypeNewLine();
    console.teletype(error.message());
    console.teletype(" in ");
    console.teletype("module ");
    console.teletype(name);
    console.teletype(" at address ");
    console.teletype(hex4(where.program) + ":" + hex4(where.step));
    console.teletypeNewLine();
}

int runProgram(Console& console, std::string_view module, const ProgramLocation& where,
               const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const RunError& error) {
            standardReport(console, error, module, where);
            console.endOfRunPrompt();
            return 255;
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}
