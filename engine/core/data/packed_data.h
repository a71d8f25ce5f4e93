// Packed value-map data: the engine's binary form of a ValueMap, used by binary scene and
// adjust files and by the game's state file.
//
// Layout: a 192-byte header, then the body. The header holds the magic
// "ZAROR_data_180517" (plus two zero bytes), the body size before compression (offset 32,
// u32), the flags (offset 36, u32: bit 0 zlib-compressed, bit 1 scrambled), the scramble
// key (offset 40) and count (offset 41); every other header byte is random or opaque.
// The body is a packed map: u32 entry count, then per entry a u32 key length (characters
// + 1), the key and a zero byte, then a tagged value (u8 Value::Type number, then a u32
// size and the value bytes, or a nested packed vector or map). All numbers are
// little-endian.
//
// Values without an encoding of their own are written so that they always read back:
// BYTE as INTEGER, UNSIGNED as INTEGER when it fits in an i32 and as DOUBLE otherwise;
// INT_KEY_MAP values are left out (logged) and the counts written say so; NONE is
// written as tag 0, which reads back as a missing key in a map and as a null element in
// a vector. Nesting is limited to vyk_PackedMaxDepth containers on both sides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/value.h"

constexpr std::size_t vyk_PackedHeaderSize = 192;
constexpr const char* vyk_PackedMagic = "ZAROR_data_180517";
constexpr std::uint32_t vyk_PackedFlagCompressed = 1u;
constexpr std::uint32_t vyk_PackedFlagScrambled = 2u;
// Deepest nesting of maps and vectors the writer writes and the reader reads.
constexpr int vyk_PackedMaxDepth = 512;
// Largest body, before compression, the reader accepts.
constexpr std::uint32_t vyk_PackedMaxBodySize = 1u << 30;

// Packs map into out (header and body), compressed with zlib level 9 when asked and kept
// so only when it saves space, and scrambled when asked. False for a null or empty map,
// a map nested too deeply, a zlib error or no memory; out is then left as it was.
bool vykutils_ValueMapToData(const fw::ValueMap* map, fw::Data& out, bool compress, bool scramble);

// Reads packed data into map: entries are assigned by key (existing keys are overwritten,
// others stay). The data itself is never changed, so the same data can be read again.
// True when every entry was read; false at the first fault (logged), with the entries
// read before the fault left in map.
bool vykutils_DataToValueMap(const fw::Data& data, fw::ValueMap& map);

// Fills a header of vyk_PackedHeaderSize bytes: random bytes, the magic, size 0, flags 0,
// scramble key 30 and the opaque value.
void vykutils_InitDataHeader(unsigned char* header);

// Size and write passes of the body. With cursor null they only add the byte count of
// what they would write to total; with a cursor they write there, advance it and add
// the same count. Both passes walk the containers in the same order. False when the
// nesting is deeper than vyk_PackedMaxDepth (nothing is written beyond that point).
bool vykutils_PackValueMap(std::size_t& total, const fw::ValueMap& map, unsigned char** cursor,
                           int depth = 0);
bool vykutils_PackValueVector(std::size_t& total, const fw::ValueVector& vector, unsigned char** cursor,
                              int depth = 0);

// Read one packed container at cursor, advancing it, never past end. key names the map
// entry that holds the vector, for messages. False at the first fault (logged).
bool vykutils_UnpackValueMap(const unsigned char*& cursor, fw::ValueMap& map, const unsigned char* end,
                             int depth = 0);
bool vykutils_UnpackValueVector(const unsigned char*& cursor, fw::ValueVector& vector, const char* key,
                                const unsigned char* end, int depth = 0);
