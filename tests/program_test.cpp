// Starting and ending a program: the standard report and the statuses.
#include "app/tool_main.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "host/exit_status.h"
#include "console/scripted_host.h"
#include "temp_files.h"

namespace {

// The location is read when the error arrives, not when the run starts: the body changes the step
// from 0 to 9, and the report says 0004:0009.
TEST(Program, UnhandledRunErrorGivesTheStandardReportAndStatus255) {
    ScriptedHost host;
    Console console(host);
    ProgramLocation where{4, 0};
    int status = runProgram(console, "FLAWMARK", where, [&] {
        console.put("Track for error: 40000");
        where.step = 9;
        // 40000 is above 32767, the largest signed 16-bit value, so this conversion raises
        // Overflow.
        toInteger(numberValue("40000"));
    });
    console.show();
    EXPECT_EQ(status, 255);
    EXPECT_EQ(host.transcript(), "Track for error: 40000\nOverflow in module FLAWMARK at address 0004:0009\n");
}

TEST(Program, ReportLineEndsScrollTheWholeScreenAndTheModuleNameHasEightCharacters) {
    ScriptedHost host;
    Console console(host);
    console.locate(25, 1);
    console.put("bottom");
    standardReport(console, RunError(RunErrorCode::FileNotFound), "ZANTO", {3, 0x1A});
    // The report has a line end before and after its text. Each scrolls once from row 25, so this
    // text moves up to row 23 and the report stays on row 24.
    EXPECT_EQ(console.rowText(23).substr(0, 6), "bottom");
    EXPECT_EQ(console.rowText(24).substr(0, 49), "File not found in module ZANTO    at address 0003");
    EXPECT_EQ(console.cursorRow(), 25);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(Program, EndsGiveTheirStatusAndTheInteractivePromptFollowsAReport) {
    ScriptedHost host;
    Console console(host);
    EXPECT_EQ(runProgram(console, "X", {}, [] { endProgram(); }), 0);

    host.setInteractive(true);
    host.type("k");
    EXPECT_EQ(runProgram(console, "X", {}, [] { throw RunError(RunErrorCode::IllegalFunctionCall); }), 255);
    console.show();
    EXPECT_EQ(host.transcript(), "\nIllegal function call in module X        at address 0000:0000\n"
                                 "\nHit any key to return to system\n");
    // The prompt after the report has to consume the one typed key; a key left over would mean
    // that the run ended without waiting.
    EXPECT_EQ(host.keysLeft(), 0u);
}

// Memory that runs out in a mode without a console (a plain listing of a
// crafted disk) ends as the internal error's report, not as an abort.
TEST(Program, MemoryThatRunsOutEndsAsAnInternalError) {
    const ProgramInfo program{
        .name = "plain",
        .entry = [](Console&, const Invocation&) -> int { return kExitSuccess; },
        .runWithoutConsole = [](const Invocation&, const Glyphs&) -> int { throw std::bad_alloc(); },
    };
    TempDir dir("d64program");
    const int saved = ::dup(STDERR_FILENO);
    const int caught = ::open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(caught, STDERR_FILENO);
    ::close(caught);
    char name[] = "plain";
    char* argv[] = {name, nullptr};
    const int status = runOnTerminal(1, argv, program);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_EQ(status, kExitReport);
    EXPECT_EQ(readFile(dir.file("err")), "internal error: std::bad_alloc\n");
}

}  // namespace
