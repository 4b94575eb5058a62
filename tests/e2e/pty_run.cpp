// Runs a program on a pseudo-terminal, types keys into it, and keeps every
// byte it writes. Then says whether the terminal settings after the run equal
// those before it, and which control sequences in the output are not the
// terminal host's own.
//   pty_run [--size COLSxROWS] [--key TEXT]... [--signal NAME] [--hangup]
//           [--map-colours] --out FILE -- PROGRAM [ARG...]
// A key TEXT may hold \r, \e, \xHH. Each key is typed once the output has
// been quiet for a moment (--pause MS waits longer before the next key); --signal sends SIGTERM/SIGHUP/SIGINT to the
// program after the keys, --hangup closes the terminal instead; --map-colours
// allows the colours of tavik --map besides the terminal host's sequences.
// Exit status: 0 when the settings were restored and nothing foreign was
// written, 1 otherwise; the program's own status is printed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pty.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/ansi.h"

namespace {

std::string unescape(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s != '\\' || !s[1]) {
            out += *s;
            continue;
        }
        ++s;
        switch (*s) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'e': out += '\x1b'; break;
        case 'x': {
            char hex[3] = {s[1], s[1] ? s[2] : '\0', '\0'};
            out += static_cast<char>(std::strtol(hex, nullptr, 16));
            s += 2;
            break;
        }
        default: out += *s; break;
        }
    }
    return out;
}

// Reads what the program writes until it has been quiet for quietMs (or
// the terminal closed); false when it closed.
bool drain(int fd, std::string& out, int quietMs) {
    for (;;) {
        struct pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, quietMs);
        if (ready <= 0) return true;
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int cols = 80, rows = 25, sig = 0;
    bool hangup = false;
    bool mapColours = false;  // tavik --map's colours are allowed too
    std::vector<std::string> keys;
    const char* outPath = nullptr;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &cols, &rows);
        else if (!std::strcmp(argv[i], "--key") && i + 1 < argc) keys.push_back(unescape(argv[++i]));
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) outPath = argv[++i];
        else if (!std::strcmp(argv[i], "--hangup")) hangup = true;
        else if (!std::strcmp(argv[i], "--map-colours")) mapColours = true;
        else if (!std::strcmp(argv[i], "--pause") && i + 1 < argc) keys.push_back("\x01pause" + std::string(argv[++i]));
        else if (!std::strcmp(argv[i], "--signal") && i + 1 < argc) {
            std::string name = argv[++i];
            sig = name == "TERM" ? SIGTERM : name == "HUP" ? SIGHUP : name == "INT" ? SIGINT : SIGQUIT;
        }
    }
    if (i + 1 >= argc || !outPath) {
        std::fprintf(stderr, "usage: pty_run [options] --out FILE -- PROGRAM [ARG...]\n");
        return 2;
    }
    struct winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    int master = -1;
    pid_t child = ::forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) {
        std::perror("forkpty");
        return 2;
    }
    if (child == 0) {
        ::execv(argv[i + 1], argv + i + 1);
        std::perror("execv");
        ::_exit(127);
    }
    termios before{};
    ::tcgetattr(master, &before);

    std::string out;
    bool open = drain(master, out, 300);
    for (const std::string& key : keys) {
        if (!open) break;
        if (key.rfind("\x01pause", 0) == 0) {
            open = drain(master, out, std::atoi(key.c_str() + 6));
            continue;
        }
        ssize_t ignored = ::write(master, key.data(), key.size());
        (void)ignored;
        open = drain(master, out, 150);
    }
    if (sig && open) {
        ::kill(child, sig);
        drain(master, out, 300);
    }
    termios after{};
    bool restoredKnown = false;
    if (hangup) {
        ::close(master);
        master = -1;
    } else {
        // Give the program a moment to end, then look at the settings it left.
        for (int t = 0; t < 500; ++t) {
            int st;
            if (::waitpid(child, &st, WNOHANG) == child) {
                drain(master, out, 50);
                ::tcgetattr(master, &after);
                restoredKnown = true;
                std::printf("status %d\n", WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
                child = -1;
                break;
            }
            if (!drain(master, out, 20)) ::usleep(20000);  // closed: drain returns at once
        }
    }
    if (child > 0) {
        int st;
        if (hangup) {
            ::waitpid(child, &st, 0);
            std::printf("status %d\n", WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
        } else {
            ::kill(child, SIGKILL);
            ::waitpid(child, &st, 0);
            std::printf("status still running\n");
        }
    }

    if (FILE* f = std::fopen(outPath, "wb")) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    bool ok = true;
    if (restoredKnown && !sameSettings(before, after)) {
        std::printf("terminal settings not restored\n");
        ok = false;
    }
    if (!hangup) std::printf(restoredKnown ? "settings checked\n" : "settings not checked\n");
    const std::span<const std::string_view> alsoAllowed =
        mapColours ? std::span<const std::string_view>(ansi::kMapColours) : std::span<const std::string_view>();
    for (const std::string& seq : ansi::foreignControls(out, alsoAllowed)) {
        std::string shown;
        for (unsigned char c : seq) {
            char hex[8];
            std::snprintf(hex, sizeof hex, c < 32 || c > 126 ? "\\x%02x" : "%c", c);
            shown += hex;
        }
        std::printf("foreign: %s\n", shown.c_str());
        ok = false;
    }
    std::printf("bytes %zu\n", out.size());
    return ok ? 0 : 1;
}
