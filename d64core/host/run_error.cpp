// The run error message table and the mapping of errno onto run errors.
#include "host/run_error.h"

#include <cerrno>

namespace {

// Gives run errors their texts and turns a failed system call's errno into a run error. The number
// carried by a RunError is looked up in one table, and a number without a row still gets a text.
// The errno mapping depends on the operation as well, since the same errno can mean different
// errors when opening and afterwards.
struct MessageRow {
    RunErrorCode code;
    std::string_view text;
};

constexpr MessageRow kMessages[] = {
    {RunErrorCode::IllegalFunctionCall, "Illegal function call"},
    {RunErrorCode::Overflow, "Overflow"},
    {RunErrorCode::BadFileNameOrNumber, "Bad file name or number"},
    {RunErrorCode::FileNotFound, "File not found"},
    {RunErrorCode::FileAlreadyOpen, "File already open"},
    {RunErrorCode::FieldStatementActive, "FIELD statement active"},
    {RunErrorCode::DeviceIoError, "Device I/O error"},
    {RunErrorCode::DiskFull, "Disk full"},
    {RunErrorCode::InputPastEndOfFile, "Input past end of file"},
    {RunErrorCode::BadRecordNumber, "Bad record number"},
    {RunErrorCode::TooManyFiles, "Too many files"},
    {RunErrorCode::PermissionDenied, "Permission denied"},
    {RunErrorCode::DiskNotReady, "Disk not ready"},
    {RunErrorCode::DiskMediaError, "Disk-media error"},
    {RunErrorCode::PathFileAccessError, "Path/File access error"},
    {RunErrorCode::PathNotFound, "Path not found"},
};

}  // namespace

std::string_view runErrorMessage(int number) {
    for (const auto& row : kMessages)
        if (static_cast<int>(row.code) == number) return row.text;
    return "Unprintable error";
}

std::string_view RunError::message() const { return runErrorMessage(number()); }

// Ending by an exception lets the destructors of the callers' locals run on the way to its
// handler, which a direct exit would skip.
void endProgram(ExitStatus status) { throw ProgramEnd{status}; }

RunErrorCode runErrorForErrno(FileOp op, int err) {
    using enum RunErrorCode;
    const bool open = op == FileOp::OpenForCheck || op == FileOp::OpenBinary;
    switch (err) {
    case EMFILE:
    case ENFILE:
        return TooManyFiles;
    case ETXTBSY:
    case EAGAIN:
    case ENOLCK:
        return PermissionDenied;
    case ENOTDIR:
    case ELOOP:
        return open ? PathNotFound : PathFileAccessError;
    case EIO:
        return DeviceIoError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return DiskNotReady;
    case EMEDIUMTYPE:
        return DiskMediaError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        // A full disk is reported as such only after the open: ENOSPC while opening gives
        // TooManyFiles, while writing DiskFull.
        return open ? TooManyFiles : DiskFull;
    case EINVAL:
    case EOVERFLOW:
    case ESPIPE:
        // EINVAL thus has three results: FileNotFound for OpenForCheck, PathFileAccessError for
        // OpenBinary, BadRecordNumber for any other operation.
        return open ? (op == FileOp::OpenForCheck ? FileNotFound : PathFileAccessError) : BadRecordNumber;
    default:
        break;
    }
    // Only OpenForCheck tells a refusal from a missing file; ENOENT under OpenBinary falls through
    // to PathFileAccessError.
    if (op == FileOp::OpenForCheck) {
        if (err == EACCES || err == EPERM) return PathFileAccessError;
        return FileNotFound;
    }
    return PathFileAccessError;
}
