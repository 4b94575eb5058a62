// A mapped file that another program cuts short: reading its bytes past the
// new end ends the program with its line and status 1, and the name held
// removed, rather than by SIGBUS.
#include "host/ending_signals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "in_temp_dir.h"

namespace {

// Maps a file of two pages, watched, cuts it to nothing and reads its last
// byte.
[[noreturn]] void readCutMapping(bool watched) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const int fd = ::open("mapped", O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, 2 * page) != 0) ::_exit(7);
    void* at = ::mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) ::_exit(7);
    const int made = ::open("temporary", O_WRONLY | O_CREAT, 0600);
    ::close(made);
    {
        const SignalsHeld held;
        holdName(AT_FDCWD, "temporary");
    }
    removeHeldNameOnEndingSignals();
    if (watched) endOnCutMapping(at, static_cast<size_t>(2 * page), "test: the file was cut short\n");
    if (::ftruncate(fd, 0) != 0) ::_exit(7);
    const volatile char last = static_cast<const char*>(at)[2 * page - 1];
    ::_exit(last == 0 ? 8 : 9);
}

class EndingSignals : public InTempDir {};

TEST_F(EndingSignals, CutMappingEndsWithItsLine) {
    EXPECT_EXIT(readCutMapping(true), ::testing::ExitedWithCode(1), "^test: the file was cut short\n$");
    EXPECT_NE(::access("temporary", F_OK), 0) << "the name held is left";
#ifndef __SANITIZE_ADDRESS__
    // Unwatched, the fault ends the program as SIGBUS does, the name held
    // removed all the same.
    EXPECT_EXIT(readCutMapping(false), ::testing::KilledBySignal(SIGBUS), "");
    EXPECT_NE(::access("temporary", F_OK), 0) << "the name held is left";
#else
    std::printf("note: an unwatched SIGBUS is AddressSanitizer's own here: not tried\n");
#endif
}

}  // namespace
