// Numbers of two bytes as the 6502 stores them: the low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline uint16_t wordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
inline uint16_t wordAt(std::string_view bytes, size_t at) {
    return wordAt(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}
inline void putWord(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
