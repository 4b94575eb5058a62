// Preloaded into a program under test to make its reads, writes or syncs
// fail: D64_FAULT=read:EIO, write:EIO, write:ENOSPC, sync:EIO ... (read by
// this shim only).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Gives the errno to fail with, or 0 to let the call through. The environment is read anew on each
// call.
int faultFor(const char* op) {
    const char* spec = std::getenv("D64_FAULT");
    if (!spec) return 0;
    size_t n = std::strlen(op);
    // The colon must follow at once, so the operation has to match as a whole word and not just as
    // a prefix.
    if (std::strncmp(spec, op, n) != 0 || spec[n] != ':') return 0;
    const char* err = spec + n + 1;
    if (std::strcmp(err, "EIO") == 0) return EIO;
    if (std::strcmp(err, "ENOSPC") == 0) return ENOSPC;
    if (std::strcmp(err, "EACCES") == 0) return EACCES;
    // An unknown error name still fails the call: write:EPERM gives EIO.
    return EIO;
}

}  // namespace

extern "C" {

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
    if (int err = faultFor("read")) {
        errno = err;
        return -1;
    }
    using Real = ssize_t (*)(int, void*, size_t, off_t);
    // RTLD_NEXT finds the definition behind this shim; calling pread64 by name would come straight
    // back here. The static keeps the lookup to one.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread64"));
    return real(fd, buf, count, offset);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) { return pread64(fd, buf, count, offset); }

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
    if (int err = faultFor("write")) {
        errno = err;
        return -1;
    }
    using Real = ssize_t (*)(int, const void*, size_t, off_t);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pwrite64"));
    return real(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) { return pwrite64(fd, buf, count, offset); }

// With sync:EIO the reads and writes above still go through, so the failure first shows here.
int fsync(int fd) {
    if (int err = faultFor("sync")) {
        errno = err;
        return -1;
    }
    using Real = int (*)(int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
}
