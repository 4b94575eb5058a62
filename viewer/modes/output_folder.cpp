// The output folder opened as a place, its descriptor closed at the end.
#include "modes/output_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "host/ending_signals.h"

std::optional<OutputFolder> OutputFolder::openFolder(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Taken at once, before another call can change errno; error stays untouched on success.
        error = errno;
        return std::nullopt;
    }
    removeHeldNameOnEndingSignals();
    return OutputFolder(fd);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept : fd_(other.fd_), writer_(std::move(other.writer_)) {
    // With -1 here the destructor of other leaves the descriptor to its new owner.
    other.fd_ = -1;
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed before it is overwritten, or it would leak; the test for
        // self-assignment keeps it from closing its own.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        writer_ = std::move(other.writer_);
        other.fd_ = -1;
    }
    return *this;
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}
