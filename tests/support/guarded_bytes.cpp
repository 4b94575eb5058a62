// A mapping of whole pages, its first and last made unreadable.
#include "guarded_bytes.h"

#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

GuardedBytes::GuardedBytes(const std::string& bytes, bool atEnd) : size_(bytes.size()) {
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: with pages of 4096, 1 byte takes 4096 and 4097 bytes take 8192.
    // No bytes take 0, and the guard pages then touch.
    const size_t inner = (bytes.size() + page - 1) / page * page;
    mapped_ = inner + 2 * page;
    void* at = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::runtime_error("GuardedBytes: mmap");
    mapping_ = static_cast<uint8_t*>(at);
    // The slack of the rounding lies before the bytes with atEnd and behind them otherwise, so a
    // stray read there does not fault.
    uint8_t* data = atEnd ? mapping_ + page + inner - bytes.size() : mapping_ + page;
    std::memcpy(data, bytes.data(), bytes.size());
    if (::mprotect(mapping_, page, PROT_NONE) != 0 || ::mprotect(mapping_ + page + inner, page, PROT_NONE) != 0)
        throw std::runtime_error("GuardedBytes: mprotect");
    data_ = data;
}

GuardedBytes::~GuardedBytes() { ::munmap(mapping_, mapped_); }
