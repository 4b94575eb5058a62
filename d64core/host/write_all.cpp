// The one write loop.
#include "host/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// 0, or the errno of the write that failed.
int writeAllOrError(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            // A write that takes nothing and says no why: the device's fault.
            return n < 0 ? errno : EIO;
        }
    }
    return 0;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) { return writeAllOrError(fd, bytes) == 0; }

void ProgramOutput::send(std::string_view bytes) {
    if (const int error = writeAllOrError(fd_, bytes)) throw OutputFailed{error};
}

void writeOutput(std::string_view bytes) { ProgramOutput(STDOUT_FILENO).send(bytes); }
