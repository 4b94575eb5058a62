// The built tavik under a pseudo-terminal: from a key written to the last
// byte of its redraw, against the pty round trip measured in the same run;
// how soon a lone Esc is taken; and the processor time of a viewer that
// waits for a key for 3 seconds.
//   pty_latency TAVIK
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "bench_image.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Child {
    pid_t pid;
    int master;
};

Child spawn(char* const argv[]) {
    struct winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    Child c{};
    c.pid = ::forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    return c;
}

// Reads until the output has been quiet for quietMs; returns the time of
// the last byte read (or `since` when nothing came).
Clock::time_point drain(int fd, int quietMs, Clock::time_point since) {
    Clock::time_point last = since;
    char buf[8192];
    for (;;) {
        struct pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) return last;
        if (::read(fd, buf, sizeof buf) <= 0) return last;
        last = Clock::now();
    }
}

// A child in raw mode that answers each key with `size` bytes at once, or
// with the key itself when size is 0; 'q' ends it.
Child answerer(size_t size) {
    Child c{};
    struct winsize ws{};
    c.pid = ::forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        termios t;
        ::tcgetattr(0, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(0, TCSANOW, &t);
        std::string answer(size, 'a');
        char b;
        while (::read(0, &b, 1) == 1) {
            if (b == 'q') ::_exit(0);
            if (size == 0) answer.assign(1, b);
            if (::write(1, answer.data(), answer.size()) < 0) ::_exit(1);
        }
        ::_exit(0);
    }
    return c;
}

// The pty alone: a child that echoes each byte.
double roundTrip(int samples) {
    Child c = answerer(0);
    drain(c.master, 100, Clock::now());
    // The same random spacing as the keys below, so that both pay the same
    // for a processor that has gone idle in between.
    std::mt19937 random(64);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        ::usleep(2000 + random() % 10000);
        const auto t0 = Clock::now();
        if (::write(c.master, "x", 1) != 1) break;
        char b;
        if (::read(c.master, &b, 1) != 1) break;
        times.push_back(micros(Clock::now() - t0));
    }
    if (::write(c.master, "q", 1) != 1) {
    }
    ::waitpid(c.pid, nullptr, 0);
    ::close(c.master);
    return median(times);
}

// Keys at random spacing, alternately + and N; the time from each key to
// the last byte of the answer.
std::vector<double> keyLatencies(int master, int keys, size_t* bytes = nullptr) {
    std::mt19937 random(64);
    std::vector<double> latencies;
    size_t total = 0;
    char buf[8192];
    for (int i = 0; i < keys; ++i) {
        ::usleep(2000 + random() % 10000);
        const char* key = i % 2 ? "N" : "+";
        const auto t0 = Clock::now();
        if (::write(master, key, 1) != 1) break;
        // Wait for the first byte, then until the output goes quiet.
        Clock::time_point last = t0;
        for (int timeout = 1000;; timeout = 3) {
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, timeout) <= 0) break;
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
            last = Clock::now();
        }
        latencies.push_back(micros(last - t0));
    }
    if (bytes) *bytes = latencies.empty() ? 0 : total / latencies.size();
    return latencies;
}

// The least any program can do: answer each key with `size` bytes at once.
double answererLatency(size_t size, int keys) {
    Child c = answerer(size);
    drain(c.master, 100, Clock::now());
    const double lat = median(keyLatencies(c.master, keys));
    if (::write(c.master, "q", 1) != 1) {
    }
    ::waitpid(c.pid, nullptr, 0);
    ::close(c.master);
    return lat;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pty_latency TAVIK\n");
        return 2;
    }
    char dir[] = "/tmp/d64pty-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    std::string image = std::string(dir) + "/bench.d64";
    benchImage().write(image);
    char* args[] = {argv[1], image.data(), nullptr};

    const double rtt = roundTrip(200);

    // Keys with random spacing: into the chain, then + and N in turn.
    Child c = spawn(args);
    drain(c.master, 200, Clock::now());
    if (::write(c.master, "\r", 1) != 1) return 1;
    drain(c.master, 100, Clock::now());
    size_t frameBytes = 0;
    const std::vector<double> latencies = keyLatencies(c.master, 200, &frameBytes);

    // A lone Esc: in the sector view it ends the run; the first byte of the
    // farewell tells when it was taken.
    drain(c.master, 50, Clock::now());
    const auto escAt = Clock::now();
    if (::write(c.master, "\x1b", 1) != 1) return 1;
    struct pollfd p{c.master, POLLIN, 0};
    ::poll(&p, 1, 2000);
    const double escMs = micros(Clock::now() - escAt) / 1000;
    drain(c.master, 100, Clock::now());
    ::waitpid(c.pid, nullptr, 0);
    ::close(c.master);

    // Idle: started, left waiting for 3 seconds, ended with Q.
    Child idle = spawn(args);
    const auto idleStart = Clock::now();
    while (Clock::now() - idleStart < std::chrono::seconds(3)) drain(idle.master, 100, Clock::now());
    if (::write(idle.master, "Q", 1) != 1) return 1;
    drain(idle.master, 100, Clock::now());
    int status;
    struct rusage usage{};
    ::wait4(idle.pid, &status, 0, &usage);
    ::close(idle.master);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    const double lat = median(latencies);
    const double least = answererLatency(frameBytes, 200);
    std::printf("key to last byte of the redraw (tavik under a pty, %zu keys, %zu bytes a frame)\n",
                latencies.size(), frameBytes);
    std::printf("  median %.0f us, pty round trip %.0f us, ratio %.2f\n", lat, rtt, lat / rtt);
    std::printf("  a program that only answers each key with %zu bytes: %.0f us, ratio %.2f\n", frameBytes, least,
                least / rtt);
    std::printf("lone Esc taken after %.1f ms\n", escMs);
    std::printf("idle for 3 s (start included): %.4f CPU-seconds\n", cpu);
    std::remove(image.c_str());
    ::rmdir(dir);
    return 0;
}
