// How a run stops early: numbered run errors with their message table and
// the mapping of host file errors onto them, and the end of a program.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/exit_status.h"

// The run error numbers the programs raise and name.
enum class RunErrorCode : int16_t {
    IllegalFunctionCall = 5,
    Overflow = 6,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    FieldStatementActive = 56,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadRecordNumber = 63,
    TooManyFiles = 67,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// A numbered run-time error; its message comes from one table.
class RunError {
public:
    explicit RunError(RunErrorCode code) : code_(code) {}
    RunErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    // The message text of the number, or "Unprintable error" for one the
    // table does not know.
    std::string_view message() const;

private:
    RunErrorCode code_;
};

std::string_view runErrorMessage(int number);

// What a file operation was doing when the host refused it; selects the row
// of the error mapping.
enum class FileOp { OpenForCheck, OpenBinary, Read, Write, Sync, Length };

// The run error for a host errno met during op (the one place where host
// errors become run errors).
RunErrorCode runErrorForErrno(FileOp op, int err);

// Thrown by endProgram and by the break; the program's entry catches it and
// returns the status.
struct ProgramEnd {
    int status;
};

// Ends the program: with success, or with kExitFailure after a message
// that says the run failed.
[[noreturn]] void endProgram(ExitStatus status = kExitSuccess);
