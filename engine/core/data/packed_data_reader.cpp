// Reader of packed value-map data. Every length and count is checked against the end of
// the body before it is used, nesting is bounded, and the caller's data is never changed
// (a scrambled body is unscrambled in a copy).
#include "engine/core/data/packed_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <zlib.h>

#include "engine/core/data/packed_data_bytes.h"
#include "framework/base/log.h"

using namespace vyk_packed;
using fw::Value;

namespace {

// Fewest bytes a tagged value takes (a tag and a count, or a tag and a size with one
// byte), and a map entry (key length, a one-character key, a value).
constexpr std::size_t kMinValueBytes = 5;
constexpr std::size_t kMinEntryBytes = 4 + 1 + kMinValueBytes;
// Deflate never expands data by more than this factor.
constexpr std::uint64_t kMaxInflateRatio = 1032;

struct FreeDeleter
{
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<unsigned char[], FreeDeleter>;

std::size_t remaining(const unsigned char* cursor, const unsigned char* end)
{
    return static_cast<std::size_t>(end - cursor);
}

bool readU32(const unsigned char*& cursor, const unsigned char* end, std::uint32_t& value)
{
    if (remaining(cursor, end) < 4) return false;
    value = getU32(cursor);
    cursor += 4;
    return true;
}

// Reads a container's count and checks that the data can hold that many items.
bool readCount(const unsigned char*& cursor, const unsigned char* end, std::size_t minItemBytes,
               const char* key, std::uint32_t& count)
{
    if (!readU32(cursor, end, count)) {
        fw::log("Packed data ends before the count of %s", key);
        return false;
    }
    if (count > remaining(cursor, end) / minItemBytes) {
        fw::log("Count %u of %s is larger than the packed data holds", count, key);
        return false;
    }
    return true;
}

bool depthAllowed(int depth, const char* key)
{
    if (depth < vyk_PackedMaxDepth) return true;
    fw::log("Packed data nested deeper than %d levels at key:%s", vyk_PackedMaxDepth, key);
    return false;
}

// The messages of a fixed-size value whose size field is wrong, in a map and in a vector.
struct SizedType
{
    std::uint32_t size;
    const char* mapMessage;
    const char* vectorMessage;
};

const SizedType* sizedType(unsigned tag)
{
    static const SizedType integer{4, "Unpack integer value map error key:%s value size different %d != %d",
                                   "Unpack integer value vector error value size different %d != %d"};
    static const SizedType floating{4, "Unpack float value map error key:%s value size different %d != %d",
                                    "Unpack float value map error value size different %d != %d"};
    static const SizedType doubles{8, "Unpack double value map error key:%s value size different %d != %d",
                                   "Unpack double value map error value size different %d != %d"};
    static const SizedType boolean{1, "Unpack bool value map error key:%s value size different %d != %d",
                                   "Unpack bool value map error value size different %d != %d"};
    switch (static_cast<Value::Type>(tag)) {
    case Value::Type::INTEGER:
        return &integer;
    case Value::Type::FLOAT:
        return &floating;
    case Value::Type::DOUBLE:
        return &doubles;
    case Value::Type::BOOLEAN:
        return &boolean;
    default:
        return nullptr;
    }
}

bool hasSizeField(unsigned tag)
{
    return tag == static_cast<unsigned>(Value::Type::NONE) ||
           tag == static_cast<unsigned>(Value::Type::STRING) || sizedType(tag) != nullptr;
}

// One value with a size field, read at cursor; the cursor moves past the announced size.
// key names the map entry (or the entry holding the vector) in messages; inVector picks
// the vector messages and reads NONE as a null element instead of skipping it.
enum class Sized { Read, Skipped, Fault };

// A checked value not yet made: its tag and bytes (for a string, the text without its
// terminator).
struct Scalar
{
    unsigned tag = 0;
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;
};

Sized readSizedValue(const unsigned char*& cursor, const unsigned char* end, unsigned tag, const char* key,
                     bool inVector, Scalar& out)
{
    std::uint32_t size = 0;
    if (!readU32(cursor, end, size) || size > remaining(cursor, end)) {
        if (tag == static_cast<unsigned>(Value::Type::STRING))
            fw::log(inVector ? "Out of buffer in vector key:%s str size %d"
                             : "Out of buffer key:%s str value size %d",
                    key, static_cast<int>(size));
        else
            fw::log(inVector ? "Out of buffer in vector key:%s value size %d"
                             : "Out of buffer key:%s value size %d",
                    key, static_cast<int>(size));
        return Sized::Fault;
    }
    const unsigned char* bytes = cursor;
    cursor += size;
    out.tag = tag;
    out.bytes = bytes;
    out.length = size;

    if (tag == static_cast<unsigned>(Value::Type::NONE)) {
        if (inVector) return Sized::Read;
        fw::log("Unpack key:%s value type NONE", key);
        return Sized::Skipped;
    }
    if (tag == static_cast<unsigned>(Value::Type::STRING)) {
        const char* text = reinterpret_cast<const char*>(bytes);
        std::size_t length = strnlen(text, size);
        if (size == 0 || length != size - 1) {
            if (inVector)
                fw::log("Unpack string value vector error value size different %d != %d",
                        static_cast<int>(length), static_cast<int>(size));
            else
                fw::log("Unpack string value map error key:%s value size different %d != %d", key,
                        static_cast<int>(length), static_cast<int>(size));
            return Sized::Fault;
        }
        out.length = length;
        return Sized::Read;
    }
    const SizedType* type = sizedType(tag);
    if (size != type->size) {
        if (inVector)
            fw::log(type->vectorMessage, static_cast<int>(type->size), static_cast<int>(size));
        else
            fw::log(type->mapMessage, key, static_cast<int>(type->size), static_cast<int>(size));
        return Sized::Fault;
    }
    return Sized::Read;
}

// Makes the value of a checked scalar through make(arguments of a Value constructor), so
// that it is built where it is stored.
template <typename Make>
void makeValue(const Scalar& scalar, Make&& make)
{
    switch (static_cast<Value::Type>(scalar.tag)) {
    case Value::Type::INTEGER:
        make(static_cast<int>(getU32(scalar.bytes)));
        break;
    case Value::Type::FLOAT:
        make(floatFromBits(getU32(scalar.bytes)));
        break;
    case Value::Type::DOUBLE:
        make(doubleFromBits(getU64(scalar.bytes)));
        break;
    case Value::Type::BOOLEAN:
        make(scalar.bytes[0] != 0);
        break;
    case Value::Type::STRING:
        make(std::string(reinterpret_cast<const char*>(scalar.bytes), scalar.length));
        break;
    default:
        make();
        break;
    }
}

// Bodies up to this size are inflated into one buffer kept per thread for the next read.
constexpr std::size_t kKeptBufferLimit = std::size_t{8} << 20;

// A buffer for an inflated body of size bytes. Reading a file then does not ask the
// allocator for a large block each time: after the many small frees of a dropped value map
// such a request is slow, as the allocator first merges its free lists. Larger bodies get
// a buffer of their own in temporary, freed with it.
unsigned char* inflateBuffer(std::size_t size, Buffer& temporary)
{
    if (size > kKeptBufferLimit) {
        temporary.reset(static_cast<unsigned char*>(std::malloc(size)));
        return temporary.get();
    }
    thread_local Buffer kept;
    thread_local std::size_t keptSize = 0;
    if (keptSize < size) {
        kept.reset(static_cast<unsigned char*>(std::malloc(size)));
        keptSize = kept ? size : 0;
    }
    return kept.get();
}

// Inflates a whole zlib stream from source into dest, which holds capacity bytes; length
// gets the inflated byte count. The inflate stream is made once per thread and reset for
// each body, for the same reason as the kept buffer (making one allocates its state and
// window). The results are zlib's uncompress results: Z_OK for a complete stream that fit,
// Z_BUF_ERROR when it does not fit, Z_DATA_ERROR for bad or cut-off data, Z_MEM_ERROR.
int inflateBody(const unsigned char* source, std::size_t sourceLength, unsigned char* dest, std::size_t capacity,
                std::size_t& length)
{
    struct KeptStream
    {
        z_stream stream{};
        bool ready = false;
        ~KeptStream()
        {
            if (ready) inflateEnd(&stream);
        }
    };
    thread_local KeptStream kept;
    z_stream& stream = kept.stream;
    if (!kept.ready) {
        int made = inflateInit(&stream);
        if (made != Z_OK) return made;
        kept.ready = true;
    } else if (inflateReset(&stream) != Z_OK) {
        return Z_STREAM_ERROR;
    }

    // zlib counts in uInt, so very long inputs and outputs are handed over in pieces.
    constexpr std::size_t kMaxPiece = static_cast<uInt>(-1);
    std::size_t inputLeft = sourceLength;
    std::size_t outputLeft = capacity;
    stream.next_in = const_cast<unsigned char*>(source);
    stream.avail_in = 0;
    stream.next_out = dest;
    stream.avail_out = 0;
    int result = Z_OK;
    do {
        if (stream.avail_in == 0 && inputLeft > 0) {
            stream.avail_in = static_cast<uInt>(std::min(inputLeft, kMaxPiece));
            inputLeft -= stream.avail_in;
        }
        if (stream.avail_out == 0 && outputLeft > 0) {
            stream.avail_out = static_cast<uInt>(std::min(outputLeft, kMaxPiece));
            outputLeft -= stream.avail_out;
        }
        result = inflate(&stream, Z_NO_FLUSH);
    } while (result == Z_OK);
    length = static_cast<std::size_t>(stream.total_out);
    if (result == Z_STREAM_END) return Z_OK;
    // No progress: with output room left, the input ended before the stream did.
    if (result == Z_BUF_ERROR && stream.avail_out + outputLeft > 0) return Z_DATA_ERROR;
    if (result == Z_NEED_DICT) return Z_DATA_ERROR;
    return result;
}

// Copies the body and unscrambles the copy.
Buffer unscrambledCopy(const unsigned char* body, std::size_t length, unsigned char key, std::size_t count)
{
    Buffer copy(static_cast<unsigned char*>(std::malloc(length + 1)));
    if (!copy) return copy;
    std::memcpy(copy.get(), body, length);
    if (count > length) count = length;
    for (std::size_t i = 0; i < count; ++i)
        copy[i] = static_cast<unsigned char>(copy[i] - key);
    return copy;
}

} // namespace

bool vykutils_UnpackValueMap(const unsigned char*& cursor, fw::ValueMap& map, const unsigned char* end,
                             int depth)
{
    std::uint32_t count = 0;
    if (!readCount(cursor, end, kMinEntryBytes, "a map", count)) return false;
    if (count == 0) return true;
    map.reserve(map.size() + count);

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t keyLength = 0;
        if (!readU32(cursor, end, keyLength) || keyLength == 0 || keyLength >= remaining(cursor, end)) {
            fw::log("Out of buffer key length %u in map entry %u", keyLength, i);
            return false;
        }
        const char* keyText = reinterpret_cast<const char*>(cursor);
        std::string key(keyText, strnlen(keyText, keyLength));
        cursor += keyLength;
        unsigned tag = *cursor++;

        if (tag == static_cast<unsigned>(Value::Type::VECTOR) ||
            tag == static_cast<unsigned>(Value::Type::MAP)) {
            if (!depthAllowed(depth + 1, key.c_str())) return false;
            bool isMap = tag == static_cast<unsigned>(Value::Type::MAP);
            // The container is stored first and filled in place, so what was read before a
            // fault stays in the map.
            auto slot = map.insert_or_assign(std::move(key),
                                             isMap ? Value(fw::ValueMap()) : Value(fw::ValueVector()));
            Value& container = slot.first->second;
            bool ok = isMap ? vykutils_UnpackValueMap(cursor, container.asValueMap(), end, depth + 1)
                            : vykutils_UnpackValueVector(cursor, container.asValueVector(),
                                                         slot.first->first.c_str(), end, depth + 1);
            if (!ok) return false;
            continue;
        }
        if (!hasSizeField(tag)) {
            fw::log("Wrong value type %d key:%s", static_cast<int>(tag), key.c_str());
            return false;
        }
        // The value is checked first and then built in its map node; an existing value is
        // only replaced by one that was read.
        Scalar scalar;
        Sized result = readSizedValue(cursor, end, tag, key.c_str(), false, scalar);
        if (result == Sized::Fault) return false;
        if (result == Sized::Skipped) continue;
        makeValue(scalar, [&](auto&&... arguments) {
            auto slot = map.try_emplace(std::move(key), std::forward<decltype(arguments)>(arguments)...);
            if (!slot.second) slot.first->second = Value(std::forward<decltype(arguments)>(arguments)...);
        });
    }
    return true;
}

bool vykutils_UnpackValueVector(const unsigned char*& cursor, fw::ValueVector& vector, const char* key,
                                const unsigned char* end, int depth)
{
    std::uint32_t count = 0;
    if (!readCount(cursor, end, kMinValueBytes, key, count)) return false;
    if (count == 0) return true;
    vector.reserve(vector.size() + count);

    for (std::uint32_t i = 0; i < count; ++i) {
        if (cursor == end) {
            fw::log("Packed data ends inside vector:%s", key);
            return false;
        }
        unsigned tag = *cursor++;
        if (tag == static_cast<unsigned>(Value::Type::VECTOR) ||
            tag == static_cast<unsigned>(Value::Type::MAP)) {
            if (!depthAllowed(depth + 1, key)) return false;
            bool isMap = tag == static_cast<unsigned>(Value::Type::MAP);
            vector.emplace_back(isMap ? Value(fw::ValueMap()) : Value(fw::ValueVector()));
            Value& container = vector.back();
            bool ok =
                isMap ? vykutils_UnpackValueMap(cursor, container.asValueMap(), end, depth + 1)
                      : vykutils_UnpackValueVector(cursor, container.asValueVector(), key, end, depth + 1);
            if (!ok) return false;
            continue;
        }
        if (!hasSizeField(tag)) {
            fw::log("Wrong value type %d in vector:%s", static_cast<int>(tag), key);
            return false;
        }
        Scalar scalar;
        if (readSizedValue(cursor, end, tag, key, true, scalar) == Sized::Fault) return false;
        makeValue(scalar, [&](auto&&... arguments) {
            vector.emplace_back(std::forward<decltype(arguments)>(arguments)...);
        });
    }
    return true;
}

bool vykutils_DataToValueMap(const fw::Data& data, fw::ValueMap& map)
{
    const unsigned char* bytes = data.getBytes();
    std::size_t size = data.getSize();
    if (!bytes || size <= kMagicLength || std::memcmp(bytes, vyk_PackedMagic, kMagicLength) != 0 ||
        bytes[kMagicLength] != 0)
        return false;
    if (size < vyk_PackedHeaderSize) {
        fw::log("Packed data of %zu bytes is shorter than its header", size);
        return false;
    }

    std::uint32_t announced = getU32(bytes + kSizeOffset);
    std::uint32_t flags = getU32(bytes + kFlagsOffset);
    const unsigned char* body = bytes + vyk_PackedHeaderSize;
    std::size_t bodyLength = size - vyk_PackedHeaderSize;

    Buffer unscrambled;
    if (flags & vyk_PackedFlagScrambled) {
        unscrambled =
            unscrambledCopy(body, bodyLength, bytes[kScrambleKeyOffset], bytes[kScrambleCountOffset]);
        if (!unscrambled) {
            fw::log("Error allocate buffer in vykutils_DataToValueMap!");
            return false;
        }
        body = unscrambled.get();
    }

    if (!(flags & vyk_PackedFlagCompressed)) {
        const unsigned char* cursor = body;
        return vykutils_UnpackValueMap(cursor, map, body + bodyLength);
    }

    if (announced > vyk_PackedMaxBodySize ||
        announced > static_cast<std::uint64_t>(bodyLength) * kMaxInflateRatio + 64) {
        fw::log("Packed data announces a body of %u bytes, more than it can hold", announced);
        return false;
    }
    Buffer temporary;
    unsigned char* inflated = inflateBuffer(std::size_t{announced} + 1, temporary);
    if (!inflated) {
        fw::log("Error allocate buffer in vykutils_DataToValueMap!");
        return false;
    }
    std::size_t inflatedLength = 0;
    int result = inflateBody(body, bodyLength, inflated, announced, inflatedLength);
    if (result != Z_OK) {
        fw::log("Error unzip data #:%d", result);
        return false;
    }
    if (inflatedLength != announced) {
        fw::log("Error unzip data: %lu bytes unpacked, %u announced",
                static_cast<unsigned long>(inflatedLength), announced);
        return false;
    }
    unscrambled.reset();
    const unsigned char* cursor = inflated;
    return vykutils_UnpackValueMap(cursor, map, inflated + inflatedLength);
}
