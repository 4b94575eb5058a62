// Running a program under a pseudo terminal for the benchmarks, and the
// figures of repeated runs.
#include "bench_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

// Runs programs and times them. Interactive ones start through forkOnPty, which hands back a Child
// holding the process id and the master side of its terminal; readFrame and drainQuiet read from
// that master, and endChild reaps the process and closes the master, so each Child should end
// there. Programs run for their exit status or duration alone go through runQuiet, which
// catalogueDisks also uses to build its images. The CPU functions share one affinity mask,
// recorded the first time it is asked for, and pinTo goes back to it.
extern char** environ;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

// Takes the sorted value at index q * n rounded down, without interpolating: of 31 values the
// median is index 15, the middle one, and of 4 it is index 2, the upper of the middle two. The cap
// at n - 1 keeps q = 1 inside the vector; an empty vector gives 0.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

namespace {

// The mask is read once, on the first call, and kept. That call has to come before this process
// changes its affinity, which pinTo ensures by calling here before it sets anything. If the mask
// cannot be read, CPU 0 alone stands in for it.
cpu_set_t startSet() {
    static const cpu_set_t set = [] {
        cpu_set_t s;
        CPU_ZERO(&s);
        if (::sched_getaffinity(0, sizeof s, &s) != 0) CPU_SET(0, &s);
        return s;
    }();
    return set;
}

// Runs in the forked child, so it leaves with _exit: exit would flush stdio buffers copied from
// the parent a second time. A negative cpu keeps the inherited mask.
void pinOrDie(int cpu) {
    if (cpu < 0) return;
    cpu_set_t s;
    CPU_ZERO(&s);
    CPU_SET(cpu, &s);
    if (::sched_setaffinity(0, sizeof s, &s) != 0) ::_exit(126);
}

}  // namespace

std::vector<int> allowedCpus() {
    const cpu_set_t s = startSet();
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &s)) cpus.push_back(c);
    return cpus;
}

void pinTo(int cpu) {
    cpu_set_t s = startSet();
    if (cpu >= 0) {
        CPU_ZERO(&s);
        CPU_SET(cpu, &s);
    }
    if (::sched_setaffinity(0, sizeof s, &s) != 0) std::perror("sched_setaffinity");
}

// The terminal is opened and sized before the fork, so the child finds it ready. Each side then
// closes the end it does not use; were the parent to keep the slave open, reading the master would
// not report the child's end.
Child forkOnPty(const std::function<void()>& body, const PtyOptions& options) {
    struct winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1, slave = -1;
    termios settings{};
    if (options.settings) settings = *options.settings;
    if (::openpty(&master, &slave, nullptr, options.settings ? &settings : nullptr, &ws) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    if (options.forkedAt) *options.forkedAt = Clock::now();
    Child c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::close(master);
        pinOrDie(options.cpu);
        // Starts a new session with the slave as controlling terminal and as descriptors 0 to 2,
        // so everything from 3 up can be closed afterwards.
        if (::login_tty(slave) != 0) ::_exit(126);
        ::closefrom(3);
        // A body that comes back, as after a failed execvp, ends the child with status 127 instead
        // of letting it run on in the parent's code.
        body();
        ::_exit(127);
    }
    ::close(slave);
    if (c.pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    c.master = master;
    return c;
}

Child spawnOnPty(const std::vector<std::string>& argv, const PtyOptions& options) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return forkOnPty([&] { ::execvp(args[0], args.data()); }, options);
}

namespace {

void answerLoop(size_t size) {
    termios t;
    ::tcgetattr(0, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(0, TCSANOW, &t);
    // Built before the loop so that a fixed-size answer costs one write per byte received. Raw
    // mode, set above, delivers each byte without waiting for a newline and stops the terminal
    // echoing it as well.
    std::string answer(size, 'a');
    char b;
    while (::read(0, &b, 1) == 1) {
        if (b == 'q') ::_exit(0);
        if (size == 0) answer.assign(1, b);
        if (::write(1, answer.data(), answer.size()) < 0) ::_exit(1);
    }
    ::_exit(0);
}

}  // namespace

Child echoer(int cpu) { return answerer(0, cpu); }

Child answerer(size_t size, int cpu) {
    PtyOptions o;
    o.cpu = cpu;
    Child c = forkOnPty([size] { answerLoop(size); }, o);
    return c;
}

Frame readFrame(int fd, Clock::time_point since, int quietMs, int firstMs) {
    Frame f;
    f.last = since;
    char buf[65536];
    for (;;) {
        struct pollfd p{fd, POLLIN, 0};
        // The longer wait applies only until the first bytes arrive; after that each read restarts
        // the quiet period.
        const int r = ::poll(&p, 1, f.bytes.empty() ? firstMs : quietMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return f;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // On Linux, reading the master fails with EIO once the slave's last holder has gone, so an
        // error counts as end of file just as 0 does.
        if (n <= 0) {
            f.eof = true;
            return f;
        }
        f.last = Clock::now();
        f.bytes.append(buf, static_cast<size_t>(n));
    }
}

void drainQuiet(int fd, int quietMs) {
    char buf[65536];
    for (;;) {
        struct pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) return;
        if (::read(fd, buf, sizeof buf) <= 0) return;
    }
}

int endChild(Child& c, const char* key, struct rusage* usage) {
    // A Child already ended has pid -1, so ending it again does nothing.
    if (c.pid <= 0) return -1;
    // A failed write is passed over, since the loop below ends the child either way.
    if (key && ::write(c.master, key, std::strlen(key)) < 0) {
    }
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(1);
    for (;;) {
        // Keep the pty drained so that a child writing its farewell never
        // blocks on a full buffer.
        if (c.master >= 0) {
            char buf[65536];
            struct pollfd p{c.master, POLLIN, 0};
            // The 2 ms poll also paces the loop; once the master is closed, the sleep in the other
            // branch does that.
            if (::poll(&p, 1, 2) > 0 && ::read(c.master, buf, sizeof buf) <= 0) {
                ::close(c.master);
                c.master = -1;
            }
        } else {
            ::usleep(1000);
        }
        const pid_t r = ::wait4(c.pid, &status, WNOHANG, usage);
        if (r == c.pid) break;
        // After the kill, the blocking wait4 reaps the child, leaving no zombie and filling in
        // status and usage.
        if (Clock::now() > until) {
            ::kill(c.pid, SIGKILL);
            ::wait4(c.pid, &status, 0, usage);
            break;
        }
    }
    if (c.master >= 0) ::close(c.master);
    c.master = -1;
    c.pid = -1;
    return status;
}

// Values run from fromUs up to but not including toUs: 100 and 300 give 100 to 299. toUs must be
// greater than fromUs, as the difference is the divisor.
std::vector<int> randomSpacing(size_t count, int fromUs, int toUs, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> v;
    for (size_t i = 0; i < count; ++i)
        v.push_back(fromUs + static_cast<int>(random() % static_cast<unsigned>(toUs - fromUs)));
    return v;
}

std::string absolutePath(const char* path) {
    char* r = ::realpath(path, nullptr);
    std::string s = r ? r : path;
    std::free(r);
    return s;
}

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    // Equality is let in so that an empty last entry is still tried: with "/bin:" the second turn
    // starts at 5, the string's size.
    while (from <= all.size()) {
        size_t to = all.find(':', from);
        if (to == std::string::npos) to = all.size();
        std::string dir = all.substr(from, to - from);
        // An empty PATH entry means the current directory.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return "";
}

std::string absolute(const char* path) {
    char* r = ::realpath(path, nullptr);
    std::string s = r ? r : path;
    std::free(r);
    return s;
}

// args[0] must be a path, because posix_spawn does not search PATH. If the spawn fails, status
// stays -1, which callers testing WIFEXITED see as a failure.
int runQuiet(const std::vector<std::string>& argv, double* elapsedUs) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = -1;
    const auto t0 = Clock::now();
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    ::posix_spawn_file_actions_destroy(&actions);
    if (elapsedUs) *elapsedUs = micros(t1 - t0);
    return status;
}

std::vector<std::string> catalogueDisks(const std::string& cc1541, const TempDir& dir, bool g64) {
    std::vector<std::vector<size_t>> files = {{}, {150000}, {}, {}, {}};
    // A block holds 254 data bytes, so these files take 1, 8, 15 and so on up to 50 blocks, the
    // last block of each 20 bytes short.
    for (size_t i = 0; i < 8; ++i) files[2].push_back(254 * (1 + 7 * i) - 20);
    for (size_t i = 0; i < 40; ++i) files[3].push_back(254 * (1 + i % 24) - 3);
    for (size_t i = 0; i < 144; ++i) files[4].push_back(254 * (1 + i % 4) - 100);
    std::vector<std::string> disks;
    for (const std::vector<size_t>& sizes : files) {
        const std::string name = "disk" + std::to_string(sizes.size());
        // Seeding with the file count gives each disk its own bytes, the same in every run and
        // independent of the other disks.
        std::mt19937 random(static_cast<unsigned>(sizes.size()));
        const std::string image = dir.file(name + ".d64"), dump = dir.file(name + ".g64");
        std::vector<std::string> argv = {cc1541, "-n", name, "-i", "bx"};
        if (g64) argv.insert(argv.end(), {"-g", dump});
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string bytes(sizes[i], '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            const std::string host = dir.file(name + "-" + std::to_string(i) + ".prg");
            writeFile(host, bytes);
            argv.insert(argv.end(), {"-f", "file " + std::to_string(i), "-w", host});
        }
        argv.push_back(image);
        const int status = runQuiet(argv);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("  cc1541 failed to write the disk %s\n", name.c_str());
            std::exit(1);
        }
        disks.push_back(readFile(g64 ? dump : image));
    }
    return disks;
}

// Every word is followed by a space, the last one too, so more text can be appended directly.
std::string shellQuoted(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& word : argv) command += "'" + word + "' ";
    return command;
}
