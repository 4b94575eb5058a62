// Bytes held between two pages that cannot be read: a decoder that reads
// one byte before or behind them faults at once, in any build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class GuardedBytes {
public:
    // The bytes end where the guard page behind them begins (atEnd) or
    // start where the one before them ends.
    GuardedBytes(const std::string& bytes, bool atEnd);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    uint8_t* mapping_ = nullptr;
    size_t mapped_ = 0;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
