// PointerFilter: a quick "certainly not there" test beside a table keyed by pointers. It
// counts the keys that fall into each of 1024 slots; a pointer whose slot count is zero is not
// in the table, so asking about one of the many objects that never entered the table (nodes
// that never scheduled anything or ran an action) costs no hash-table lookup.
// The owner calls add() and remove() exactly when a key enters or leaves its table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fw {

class PointerFilter
{
public:
    void add(const void* key) { ++_counts[slot(key)]; }
    void remove(const void* key) { --_counts[slot(key)]; }
    void clear() { _counts.fill(0); }
    // False when key is certainly not in the table.
    bool mayContain(const void* key) const { return _counts[slot(key)] != 0; }

private:
    static constexpr int SLOT_BITS = 10;

    static std::size_t slot(const void* key)
    {
        // Fibonacci hashing: the top bits of the product mix every bit of the address.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - SLOT_BITS));
    }

    std::array<std::uint32_t, std::size_t{1} << SLOT_BITS> _counts{};
};

} // namespace fw
