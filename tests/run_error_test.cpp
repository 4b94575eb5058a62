// Run errors: their numbers, messages and the errno mapping.
#include "host/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Each number is looked up twice, through the free function and through a RunError made from it,
// so the two ways cannot drift apart. 999 stands for a number without a message of its own and
// must give the general text.
TEST(Primitives, RunErrorMessages) {
    struct {
        int number;
        const char* message;
    } cases[] = {
        {5, "Illegal function call"},  {6, "Overflow"},
        {52, "Bad file name or number"}, {53, "File not found"},
        {55, "File already open"},     {56, "FIELD statement active"},
        {57, "Device I/O error"},      {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},     {67, "Too many files"},
        {70, "Permission denied"},     {71, "Disk not ready"},
        {72, "Disk-media error"},      {75, "Path/File access error"},
        {76, "Path not found"},        {999, "Unprintable error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runErrorMessage(c.number), c.message) << c.number;
        EXPECT_EQ(RunError(static_cast<RunErrorCode>(c.number)).message(), c.message) << c.number;
    }
}

// The operation is part of the question, but EIO gives 57 whether reading, writing or syncing, and
// both ways of opening agree: EACCES gives 75 and EMFILE 67. A full disk has its own number, 61.
TEST(Primitives, HostErrorsBecomeRunErrors) {
    struct {
        FileOp op;
        int err;
        int number;
    } cases[] = {
        {FileOp::Write, ENOSPC, 61},        {FileOp::Read, EIO, 57},         {FileOp::Write, EIO, 57},
        {FileOp::Sync, EIO, 57},            {FileOp::OpenBinary, EACCES, 75}, {FileOp::OpenForCheck, EACCES, 75},
        {FileOp::OpenBinary, EMFILE, 67},   {FileOp::OpenForCheck, EMFILE, 67}, {FileOp::Write, EBADF, 75},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(runErrorForErrno(c.op, c.err)), c.number) << static_cast<int>(c.op) << " errno " << c.err;
}

}  // namespace
