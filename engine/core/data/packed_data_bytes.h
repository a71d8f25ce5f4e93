// Little-endian reads and writes of the fixed-size fields of packed value-map data,
// shared by its writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyk_packed {

inline void putU32(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

inline void putU64(unsigned char* at, std::uint64_t value)
{
    putU32(at, static_cast<std::uint32_t>(value));
    putU32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint32_t getU32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint64_t getU64(const unsigned char* at)
{
    return static_cast<std::uint64_t>(getU32(at)) | static_cast<std::uint64_t>(getU32(at + 4)) << 32;
}

inline std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint64_t doubleBits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleFromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Header offsets.
constexpr std::size_t kSizeOffset = 32;
constexpr std::size_t kFlagsOffset = 36;
constexpr std::size_t kScrambleKeyOffset = 40;
constexpr std::size_t kScrambleCountOffset = 41;
constexpr std::size_t kReservedOffset = 55;
constexpr std::size_t kOpaqueOffset = 56;
// The magic's characters and its zero terminator.
constexpr std::size_t kMagicLength = 17;
// Scramble key stored when the body is not scrambled.
constexpr unsigned char kPlainScrambleKey = 30;

} // namespace vyk_packed
