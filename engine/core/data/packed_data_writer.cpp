// Writer of packed value-map data: a size pass, one allocation, a write pass, then
// optional zlib compression and scrambling of the body.
#include "engine/core/data/packed_data.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <zlib.h>

#include "engine/core/data/packed_data_bytes.h"
#include "engine/core/data/random.h"
#include "framework/base/log.h"

using namespace vyk_packed;
using fw::Value;

namespace {

// How one value is written.
enum class Encoding { Skip, None, Integer, Float, Double, Boolean, String, Vector, Map };

// Both containers call this once per entry and pass the result on to packValue, so the choice to
// skip and the bytes written follow from one decision. A BYTE shares the INTEGER encoding and
// takes a four-byte payload, so its narrower type is not kept in the data.
Encoding encodingOf(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::NONE:
        return Encoding::None;
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
        return Encoding::Integer;
    // An unsigned number stays an integer only while it fits a signed int: 2147483647 takes 9
    // bytes as INTEGER, while 3000000000 takes 13 as DOUBLE, which holds every 32-bit number
    // exactly.
    case Value::Type::UNSIGNED:
        return value.asUnsignedInt() <= static_cast<unsigned int>(INT_MAX) ? Encoding::Integer
                                                                           : Encoding::Double;
    case Value::Type::FLOAT:
        return Encoding::Float;
    case Value::Type::DOUBLE:
        return Encoding::Double;
    case Value::Type::BOOLEAN:
        return Encoding::Boolean;
    case Value::Type::STRING:
        return Encoding::String;
    case Value::Type::VECTOR:
        return Encoding::Vector;
    case Value::Type::MAP:
        return Encoding::Map;
    case Value::Type::INT_KEY_MAP:
        return Encoding::Skip;
    }
    return Encoding::Skip;
}

// Text is written up to its first zero byte, as the reader takes it.
std::size_t textLength(const std::string& text)
{
    // Both the size and the copy of a text use this length, so "ab", a zero byte and "cd" in one
    // string count as 2 and only "ab" is written.
    return std::strlen(text.c_str());
}

// Writes the five bytes in front of a scalar or text, the tag and the u32 payload size, and leaves
// the cursor on the payload. The caller must then write exactly size bytes and move the cursor
// past them.
void writeSized(unsigned char** cursor, Value::Type tag, std::uint32_t size)
{
    unsigned char* at = *cursor;
    at[0] = static_cast<unsigned char>(tag);
    putU32(at + 1, size);
    *cursor = at + 5;
}

// Adds the size of one value to total and, when cursor is not null, writes it too. Both passes run
// this code, so a branch that changes its byte count must change the bytes it writes by the same
// amount. False comes only from a nested container that is too deep.
bool packValue(std::size_t& total, const Value& value, Encoding encoding, unsigned char** cursor, int depth)
{
    switch (encoding) {
    case Encoding::Skip:
        return true;
    case Encoding::None:
        // Tag, u32 size and a single zero byte as payload: 1 + 4 + 1.
        total += 6;
        if (cursor) {
            writeSized(cursor, Value::Type::NONE, 1);
            *(*cursor)++ = 0;
        }
        return true;
    case Encoding::Integer:
        total += 9;
        if (cursor) {
            writeSized(cursor, Value::Type::INTEGER, 4);
            putU32(*cursor, static_cast<std::uint32_t>(value.asInt()));
            *cursor += 4;
        }
        return true;
    case Encoding::Float:
        total += 9;
        if (cursor) {
            writeSized(cursor, Value::Type::FLOAT, 4);
            putU32(*cursor, floatBits(value.asFloat()));
            *cursor += 4;
        }
        return true;
    case Encoding::Double:
        total += 13;
        if (cursor) {
            writeSized(cursor, Value::Type::DOUBLE, 8);
            putU64(*cursor, doubleBits(value.asDouble()));
            *cursor += 8;
        }
        return true;
    case Encoding::Boolean:
        total += 6;
        if (cursor) {
            writeSized(cursor, Value::Type::BOOLEAN, 1);
            *(*cursor)++ = value.asBool() ? 1 : 0;
        }
        return true;
    case Encoding::String: {
        std::string text = value.asString();
        std::size_t length = textLength(text);
        // The text "abc" adds 5 + 3 + 1 = 9 bytes; the stored size is 4, since it includes the
        // closing zero.
        total += 5 + length + 1;
        if (cursor) {
            writeSized(cursor, Value::Type::STRING, static_cast<std::uint32_t>(length + 1));
            std::memcpy(*cursor, text.data(), length);
            (*cursor)[length] = 0;
            *cursor += length + 1;
        }
        return true;
    }
    case Encoding::Vector:
        // A container has a tag but no byte size; the called function adds the u32 count. An empty
        // vector inside another container thus takes 1 + 4 = 5 bytes.
        total += 1;
        if (cursor) *(*cursor)++ = static_cast<unsigned char>(Value::Type::VECTOR);
        return vykutils_PackValueVector(total, value.asValueVector(), cursor, depth + 1);
    case Encoding::Map:
        total += 1;
        if (cursor) *(*cursor)++ = static_cast<unsigned char>(Value::Type::MAP);
        return vykutils_PackValueMap(total, value.asValueMap(), cursor, depth + 1);
    }
    return true;
}

bool depthAllowed(int depth)
{
    // Bounds the recursion of packValue and the two container functions; a depth equal to the
    // limit is already refused.
    if (depth < vyk_PackedMaxDepth) return true;
    fw::log("PackValueMap: containers nested deeper than %d levels", vyk_PackedMaxDepth);
    return false;
}

// Reserves the u32 count in front of a container; returns where it goes (null in the size
// pass).
unsigned char* reserveCount(std::size_t& total, unsigned char** cursor)
{
    // The count can't be written yet, because skipped entries make it smaller than the container's
    // size. The caller fills it in after its loop.
    total += 4;
    if (!cursor) return nullptr;
    unsigned char* at = *cursor;
    *cursor += 4;
    return at;
}

// Compresses the body found at body into the room after the header at the front of
// buffer; compressed data that is not shorter is given up and the body moved there
// instead. False on a zlib error.
bool compressBody(unsigned char* buffer, std::size_t room, const unsigned char* body, std::size_t& bodyLength,
                  std::uint32_t& flags)
{
    // Goes into compress2 as the space available and comes back as the number of bytes produced.
    uLongf packedLength = static_cast<uLongf>(room);
    int result =
        compress2(buffer + vyk_PackedHeaderSize, &packedLength, body, static_cast<uLong>(bodyLength), 9);
    if (result != Z_OK) {
        fw::log("Error unzip data #:%d", result);
        return false;
    }
    // Equal length counts as no gain: a 100-byte body is kept compressed at 99 bytes but stored
    // plain at 100. The flag is set only in the first case, so it tells the two layouts apart.
    if (packedLength < bodyLength) {
        bodyLength = packedLength;
        flags |= vyk_PackedFlagCompressed;
    } else {
        std::memmove(buffer + vyk_PackedHeaderSize, body, bodyLength);
    }
    return true;
}

} // namespace

// Fills a header of vyk_PackedHeaderSize bytes for a plain, unscrambled body of size 0.
// vykutils_ValueMapToData sets the real size, flags and scramble fields afterwards, so calling
// this later would wipe them.
void vykutils_InitDataHeader(unsigned char* header)
{
    // The random fill must come first, since the fixed fields are written over it. The scramble
    // count is not among those fields, so it has a meaning only when the scrambled flag is set.
    for (std::size_t i = 0; i < vyk_PackedHeaderSize; ++i)
        header[i] = static_cast<unsigned char>(vykcom_RandomInt(0, 255));
    std::memcpy(header, vyk_PackedMagic, kMagicLength);
    header[kMagicLength] = 0;
    header[kMagicLength + 1] = 0;
    putU32(header + kSizeOffset, 0);
    putU32(header + kFlagsOffset, 0);
    header[kScrambleKeyOffset] = kPlainScrambleKey;
    header[kReservedOffset] = 0;
    // The opaque value is the time of writing; readers ignore it.
    putU64(header + kOpaqueOffset, static_cast<std::uint64_t>(std::time(nullptr)));
}

// Writes the count, then for each entry the key size, the key with its closing zero, and the
// value. On false, total and the cursor are left where the failure happened, so the result must be
// dropped.
bool vykutils_PackValueMap(std::size_t& total, const fw::ValueMap& map, unsigned char** cursor, int depth)
{
    if (!depthAllowed(depth)) return false;
    unsigned char* countAt = reserveCount(total, cursor);
    std::uint32_t written = 0;
    for (const auto& entry : map) {
        const std::string& key = entry.first;
        Encoding encoding = encodingOf(entry.second);
        if (encoding == Encoding::Skip) {
            // Logged only in the write pass, so each dropped entry is reported once and not twice.
            if (cursor) fw::log("PackValueMap: key %s type INT_KEY_MAP not written", key.c_str());
            continue;
        }
        std::size_t keyLength = textLength(key) + 1;
        // A map holding only "a" = 7 takes 4 for the count, 4 + 2 for the key and 9 for the
        // integer, 19 bytes in all.
        total += 4 + keyLength;
        if (cursor) {
            if (encoding == Encoding::None) fw::log("PackValueMap: key %s type NONE", key.c_str());
            putU32(*cursor, static_cast<std::uint32_t>(keyLength));
            std::memcpy(*cursor + 4, key.data(), keyLength - 1);
            (*cursor)[4 + keyLength - 1] = 0;
            *cursor += 4 + keyLength;
        }
        if (!packValue(total, entry.second, encoding, cursor, depth)) return false;
        ++written;
    }
    if (countAt) putU32(countAt, written);
    return true;
}

// Same scheme as the map, without keys. A skipped element leaves no gap, so later ones move up: a
// number, an int-key map and a text give a count of 2, with the text at index 1.
bool vykutils_PackValueVector(std::size_t& total, const fw::ValueVector& vector, unsigned char** cursor,
                              int depth)
{
    if (!depthAllowed(depth)) return false;
    unsigned char* countAt = reserveCount(total, cursor);
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < vector.size(); ++i) {
        Encoding encoding = encodingOf(vector[i]);
        if (encoding == Encoding::Skip) {
            if (cursor) fw::log("PackValueVector: element %zu type INT_KEY_MAP not written", i);
            continue;
        }
        if (!packValue(total, vector[i], encoding, cursor, depth)) return false;
        ++written;
    }
    if (countAt) putU32(countAt, written);
    return true;
}

bool vykutils_ValueMapToData(const fw::ValueMap* map, fw::Data& out, bool compress, bool scramble)
{
    // An empty map gives no data at all, although an empty map nested in another one is written
    // with a count of 0.
    if (!map || map->empty()) return false;

    std::size_t total = 0;
    // The size pass also finds containers nested too deep, while there is no buffer to free yet.
    if (!vykutils_PackValueMap(total, *map, nullptr)) return false;
    // Checked before the allocation and before the size is narrowed to the header's u32.
    if (total > vyk_PackedMaxBodySize) {
        fw::log("PackValueMap: body of %zu bytes is larger than %u", total, vyk_PackedMaxBodySize);
        return false;
    }

    // One buffer holds the header, then room for the compressed body, then the body;
    // compress2 writes from the body into the room. Without compression, or without memory
    // for the room, the body directly follows the header. The buffer is then cut to size.
    std::size_t room = compress ? compressBound(static_cast<uLong>(total)) : 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(vyk_PackedHeaderSize + room + total + 1));
    // When the larger allocation fails, room becomes 0, which also turns compression off further
    // down; the data is then written plain instead of being lost.
    if (!buffer && room) {
        room = 0;
        buffer = static_cast<unsigned char*>(std::malloc(vyk_PackedHeaderSize + total + 1));
    }
    if (!buffer) {
        fw::log("Error allocate buffer in vykutils_ValueMapToData!");
        return false;
    }
    unsigned char* body = buffer + vyk_PackedHeaderSize + room;
    unsigned char* cursor = body;
    std::size_t written = 0;
    // The result can be ignored: the same map has just passed the depth check in the size pass.
    vykutils_PackValueMap(written, *map, &cursor);
    assert(written == total && cursor == body + total &&
           "the size pass and the write pass of a packed map must agree");

    std::size_t bodyLength = total;
    std::uint32_t flags = 0;
    if (room) {
        if (!compressBody(buffer, room, body, bodyLength, flags)) {
            std::free(buffer);
            return false;
        }
        // If realloc returns null the old block is still valid, so the larger buffer is simply
        // kept.
        void* shrunk = std::realloc(buffer, vyk_PackedHeaderSize + bodyLength + 1);
        if (shrunk) buffer = static_cast<unsigned char*>(shrunk);
    }

    unsigned char* header = buffer;
    vykutils_InitDataHeader(header);
    if (scramble) {
        int key = vykcom_RandomInt(15, 242);
        std::size_t count = static_cast<std::size_t>(vykcom_RandomInt(30, 40));
        // A body shorter than the drawn count keeps its last byte plain: 25 bytes give a count of
        // 24. The subtraction can't go below zero, as even a plain body has its 4-byte count. Each
        // addition wraps at 256, so 250 with key 20 becomes 14.
        if (bodyLength < count) count = bodyLength - 1;
        unsigned char* body = buffer + vyk_PackedHeaderSize;
        for (std::size_t i = 0; i < count; ++i)
            body[i] = static_cast<unsigned char>(body[i] + key);
        flags |= vyk_PackedFlagScrambled;
        header[kScrambleKeyOffset] = static_cast<unsigned char>(key);
        header[kScrambleCountOffset] = static_cast<unsigned char>(count);
    }
    // This is the size before compression, so it differs from the number of stored bytes when the
    // compressed flag is set.
    putU32(header + kSizeOffset, static_cast<std::uint32_t>(total));
    putU32(header + kFlagsOffset, flags);

    // The buffer is handed over to out here and must not be freed in this function afterwards.
    out.fastSet(buffer, vyk_PackedHeaderSize + bodyLength);
    return true;
}
