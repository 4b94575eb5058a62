// The one write loop.
#include "host/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "host/run_error.h"

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

void ProgramOutput::send(std::string_view bytes) {
    if (gone_ || bytes.empty()) return;
    if (writeAll(fd_, bytes)) return;
    gone_ = true;
    throw ProgramEnd{kExitFailure};
}
