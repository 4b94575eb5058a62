// The system calls tavik makes for one key in its sector view: strace is
// attached to the viewer once it shows a sector (or, where attaching is not
// allowed, the viewer is started under strace), 20 `+` keys are sent well
// apart, and the calls from the read of the first of them to the read that
// waits after the last are counted and named.
//   key_syscalls TAVIK
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"
#include "bench_run.h"

namespace {

constexpr int kKeys = 20;
constexpr int kWarmKeys = 5;

bool traced(pid_t pid) {
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("TracerPid:");
    return at != std::string::npos && std::atoi(status.c_str() + at + 10) != 0;
}

struct Count {
    int keys = 0;
    int calls = 0;
    std::map<std::string, int> byName;
};

// strace's lines: "PID name(arguments) = result", with "<unfinished ...>"
// and "<... name resumed>" halves when calls interleave, "<detached ...>"
// for the one under way when strace left.
Count countCalls(const std::string& trace, int skipKeys) {
    Count c;
    int plusReads = 0;
    bool counting = false;
    std::string keyFd;
    size_t from = 0;
    while (from < trace.size()) {
        size_t to = trace.find('\n', from);
        if (to == std::string::npos) to = trace.size();
        std::string line = trace.substr(from, to - from);
        from = to + 1;
        size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && line[i] == ' ') ++i;
        line.erase(0, i);
        if (line.empty() || line[0] == '<' || line.compare(0, 3, "---") == 0 || line.compare(0, 3, "+++") == 0)
            continue;
        const size_t paren = line.find('(');
        if (paren == std::string::npos) continue;
        std::string name = line.substr(0, paren);
        if (name == "restart_syscall") {
            const size_t r = line.find("interrupted ");
            if (r != std::string::npos) name = line.substr(r + 12, line.find(' ', r + 12) - r - 12);
        }
        const bool detached = line.find("<detached") != std::string::npos;
        // A read of the keys' descriptor: the one the first + came from.
        const size_t comma = line.find(", \"", paren);
        const std::string fd = comma == std::string::npos ? "" : line.substr(paren + 1, comma - paren - 1);
        const bool plus = name == "read" && comma != std::string::npos && line.compare(comma + 3, 2, "+\"") == 0;
        if (plus && keyFd.empty()) keyFd = fd;
        if (name == "read" && !fd.empty() && fd == keyFd) {
            if (!plus) {
                if (counting) break;  // the Q that ends the viewer
            } else if (++plusReads == skipKeys + 1) {
                counting = true;
            }
            if (plus && counting) ++c.keys;
        }
        if (detached) break;
        if (!counting) continue;
        ++c.calls;
        ++c.byName[name];
    }
    return c;
}

pid_t startStrace(const std::string& strace, const std::vector<std::string>& tail, const std::string& out) {
    std::vector<std::string> argv = {strace, "-f", "-qq", "-o", out};
    argv.insert(argv.end(), tail.begin(), tail.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void press(int master) {
    ::usleep(30000);
    if (::write(master, "+", 1) != 1) return;
    readFrame(master, Clock::now(), 20, 2000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_syscalls TAVIK\n");
        return 2;
    }
    const std::string tavik = absolute(argv[1]);
    std::printf("system calls per key, + in tavik's sector view (goal 5: read, openat, pread64, close, write)\n");
    const std::string strace = findOnPath("strace");
    if (strace.empty()) {
        std::printf("  strace not found on PATH: not measured\n");
        return 0;
    }
    TempDir dir("d64trace");
    const std::string image = dir.file("bench.d64"), out = dir.file("trace");
    benchImage().write(image);

    // Attached once the viewer shows a sector.
    Child c = spawnOnPty({tavik, image});
    readFrame(c.master, Clock::now(), 200);
    if (::write(c.master, "\r", 1) != 1) return 1;
    readFrame(c.master, Clock::now(), 100);
    for (int i = 0; i < kWarmKeys; ++i) press(c.master);
    pid_t tracer = startStrace(strace, {"-p", std::to_string(c.pid)}, out);
    bool attached = false;
    for (int i = 0; i < 500 && !attached; ++i) {
        int status;
        if (::waitpid(tracer, &status, WNOHANG) == tracer) {
            tracer = -1;
            break;
        }
        attached = traced(c.pid);
        if (!attached) ::usleep(10000);
    }
    int skip = 0;
    const char* how = "attached to the viewer in its sector view";
    if (attached) {
        ::usleep(200000);
        for (int i = 0; i < kKeys; ++i) press(c.master);
        ::usleep(50000);
        ::kill(tracer, SIGINT);
        ::waitpid(tracer, nullptr, 0);
        endChild(c, "Q");
    } else {
        // Not allowed to attach: the viewer started under strace instead,
        // the keys before the measured ones left out of the count.
        if (tracer > 0) {
            ::kill(tracer, SIGKILL);
            ::waitpid(tracer, nullptr, 0);
        }
        endChild(c, "Q");
        how = "the viewer started under strace (attaching was refused)";
        c = spawnOnPty({strace, "-f", "-qq", "-o", out, tavik, image});
        readFrame(c.master, Clock::now(), 500);
        if (::write(c.master, "\r", 1) != 1) return 1;
        readFrame(c.master, Clock::now(), 200);
        for (int i = 0; i < kWarmKeys; ++i) press(c.master);
        for (int i = 0; i < kKeys; ++i) press(c.master);
        endChild(c, "Q");
        skip = kWarmKeys;
    }

    const Count n = countCalls(readFile(out), skip);
    if (n.keys == 0) {
        std::printf("  no key reads found in strace's output (%s): not measured\n", how);
        return 0;
    }
    std::printf("  %s, %d keys 30 ms apart:\n", how, n.keys);
    std::string names;
    for (const auto& [name, k] : n.byName) {
        char one[64];
        std::snprintf(one, sizeof one, "%s%s %.2g", names.empty() ? "" : ", ", name.c_str(),
                      static_cast<double>(k) / n.keys);
        names += one;
    }
    std::printf("  %.2f calls a key (goal 5): %s\n", static_cast<double>(n.calls) / n.keys, names.c_str());
    if (n.keys != kKeys) std::printf("  (%d keys sent, %d reads of them seen)\n", kKeys, n.keys);
    return 0;
}
