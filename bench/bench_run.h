// What the process-level benchmarks share: programs started on a fresh
// 80x25 pseudo-terminal or with plain files, pinned to a CPU when asked;
// a frame read to its last byte; an echoing answerer for the pty round
// trip; medians and a fixed random spacing.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "temp_files.h"

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d);
double median(std::vector<double> v);
// The value below which a quarter (q = 0.25) or three quarters of v lie.
double quantile(std::vector<double> v, double q);

// The CPUs this process may run on, in order.
std::vector<int> allowedCpus();
// Pins the calling process to one CPU; -1 restores the set it started with.
void pinTo(int cpu);

struct Child {
    pid_t pid = -1;
    int master = -1;
};

struct PtyOptions {
    int cpu = -1;                      // the child pinned there, or where the parent runs
    const termios* settings = nullptr; // the pty's settings, the kernel's own when null
    Clock::time_point* forkedAt = nullptr;  // set just before fork()
};

// Runs `body` in a child whose standard streams are the slave side of a
// new 80x25 pty (opened before the fork); `body` never returns.
Child forkOnPty(const std::function<void()>& body, const PtyOptions& options = {});
// The same, executing argv[0] with argv.
Child spawnOnPty(const std::vector<std::string>& argv, const PtyOptions& options = {});

// A child in raw mode that answers each byte with itself; 'q' ends it.
Child echoer(int cpu = -1);
// A child in raw mode that answers each byte with `size` bytes at once;
// 'q' ends it.
Child answerer(size_t size, int cpu = -1);

// What one answer brought: its bytes and when the last of them was read.
struct Frame {
    std::string bytes;
    Clock::time_point last;
    bool eof = false;
};
// Reads until nothing has come for quietMs after at least one byte (or
// firstMs without any, or end of file); `last` is the time of the last
// read that returned bytes (or `since`), so the quiet wait is not in it.
Frame readFrame(int fd, Clock::time_point since, int quietMs, int firstMs = 2000);
// Reads and throws away whatever comes until quietMs pass without a byte.
void drainQuiet(int fd, int quietMs);

// Ends a child: writes `key` (when given), waits up to a second, then
// kills it; closes the master. Returns the wait status.
int endChild(Child& c, const char* key = nullptr, struct rusage* usage = nullptr);

// Spacings in microseconds, the same list for every run that uses the seed.
std::vector<int> randomSpacing(size_t count, int fromUs, int toUs, unsigned seed = 64);

// The path made absolute (links resolved); as given when it cannot be.
std::string absolutePath(const char* path);

// A program on PATH, or "" when there is none.
std::string findOnPath(const std::string& name);
// The path made absolute (links resolved), or as given where it leads nowhere.
std::string absolute(const char* path);

// Starts argv with stdin, stdout and stderr on /dev/null (posix_spawn);
// waits; returns the wait status and sets *elapsed to the time from just
// before the spawn to the end of the wait.
int runQuiet(const std::vector<std::string>& argv, double* elapsedUs = nullptr);

// The five disks the catalogue benches copy, of 0, 1, 8, 40 and 144 files
// of random bytes (the same in every run), as cc1541 writes them into dir:
// their D64 images, or with g64 the G64 dumps it writes beside them. A
// disk cc1541 fails to write ends the bench.
std::vector<std::string> catalogueDisks(const std::string& cc1541, const TempDir& dir, bool g64);
// A command line of argv's words, each quoted for the shell.
std::string shellQuoted(const std::vector<std::string>& argv);

