// Reader of packed value-map data. Every length and count is checked against the end of
// the body before it is used, nesting is bounded, and the caller's data is never changed
// (a scrambled body is unscrambled in a copy).
#include "engine/core/packed_data.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <zlib.h>

#include "engine/core/packed_data_bytes.h"
#include "framework/base/log.h"

using namespace vyk_packed;
using fw::Value;

namespace {

// Fewest bytes a tagged value takes (a tag and a count, or a tag and a size with one
// byte), and a map entry (key length, a one-character key, a value).
constexpr std::size_t kMinValueBytes = 5;
// Comes to 10 bytes, so a map announcing 3 entries needs at least 30 bytes after its count.
constexpr std::size_t kMinEntryBytes = 4 + 1 + kMinValueBytes;
// Deflate never expands data by more than this factor.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// The buffers come from malloc, so they must go back through free; the default deleter of
// unique_ptr would use delete[].
struct FreeDeleter
{
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<unsigned char[], FreeDeleter>;

// Needs cursor at or before end. A cursor past the end would give a negative difference, which the
// cast turns into a huge size, and every bounds check built on it would pass.
std::size_t remaining(const unsigned char* cursor, const unsigned char* end)
{
    return static_cast<std::size_t>(end - cursor);
}

// Moves the cursor only on success. On failure value keeps what the caller put there, which is why
// callers start it at 0 before it may appear in a log message.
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
    // Dividing the bytes left avoids the overflow that multiplying count by the item size could
    // cause. With 57 bytes left and 10 per entry, 5 entries pass and 6 are refused. Callers
    // reserve memory for count items, so this also keeps a damaged count from asking for a huge
    // allocation.
    if (count > remaining(cursor, end) / minItemBytes) {
        fw::log("Count %u of %s is larger than the packed data holds", count, key);
        return false;
    }
    return true;
}

// Map and vector readers call each other, so this limit bounds the recursion and with it the
// stack. Callers pass the depth of the container about to be opened, before creating it; the
// deepest one accepted is one less than the limit.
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

// Null means the tag has no fixed size. hasSizeField uses that to refuse unknown tags. The entries
// are static, so the returned pointers stay valid.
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

// Does no bounds check: the caller must have matched the size field against sizedType first.
// BOOLEAN takes the default branch, where a non-zero byte reads as true.
Value fixedValue(unsigned tag, const unsigned char* bytes)
{
    switch (static_cast<Value::Type>(tag)) {
    case Value::Type::INTEGER:
        // The cast keeps the bit pattern, so 0xFFFFFFFF becomes -1.
        return Value(static_cast<int>(getU32(bytes)));
    case Value::Type::FLOAT:
        return Value(floatFromBits(getU32(bytes)));
    case Value::Type::DOUBLE:
        return Value(doubleFromBits(getU64(bytes)));
    default:
        return Value(bytes[0] != 0);
    }
}

// VECTOR and MAP answer false here because a count follows their tag instead of a size; both
// readers handle them before asking.
bool hasSizeField(unsigned tag)
{
    return tag == static_cast<unsigned>(Value::Type::NONE) ||
           tag == static_cast<unsigned>(Value::Type::STRING) || sizedType(tag) != nullptr;
}

// One value with a size field, read at cursor; the cursor moves past the announced size.
// key names the map entry (or the entry holding the vector) in messages; inVector picks
// the vector messages and reads NONE as a null element instead of skipping it.
enum class Sized { Read, Skipped, Fault };

// Needs a tag accepted by hasSizeField. out is written only when the answer is Read, so a caller's
// slot is untouched after Skipped or Fault.
Sized readSizedValue(const unsigned char*& cursor, const unsigned char* end, unsigned tag, const char* key,
                     bool inVector, Value& out)
{
    std::uint32_t size = 0;
    // A missing size field stops the test at its first half, and the message then shows size 0.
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
    // Moved before the value is looked at, so a skipped NONE leaves the cursor at the next entry
    // whatever its size was.
    cursor += size;

    if (tag == static_cast<unsigned>(Value::Type::NONE)) {
        if (inVector) {
            out = Value();
            return Sized::Read;
        }
        fw::log("Unpack key:%s value type NONE", key);
        return Sized::Skipped;
    }
    if (tag == static_cast<unsigned>(Value::Type::STRING)) {
        const char* text = reinterpret_cast<const char*>(bytes);
        // The search stops at size, so text without a terminator is not read beyond its own bytes.
        std::size_t length = strnlen(text, size);
        // The size counts the terminator, which must be the first zero byte. "abc" has size 4 and
        // length 3 and passes; four bytes with a zero in second place give length 1 and fail. An
        // empty string has size 1, so size 0 is a fault.
        if (size == 0 || length != size - 1) {
            if (inVector)
                fw::log("Unpack string value vector error value size different %d != %d",
                        static_cast<int>(length), static_cast<int>(size));
            else
                fw::log("Unpack string value map error key:%s value size different %d != %d", key,
                        static_cast<int>(length), static_cast<int>(size));
            return Sized::Fault;
        }
        out = Value(std::string(text, length));
        return Sized::Read;
    }
    // Not null here: NONE and STRING have returned above, and the callers let through no other tag
    // without a fixed size.
    const SizedType* type = sizedType(tag);
    if (size != type->size) {
        if (inVector)
            fw::log(type->vectorMessage, static_cast<int>(type->size), static_cast<int>(size));
        else
            fw::log(type->mapMessage, key, static_cast<int>(type->size), static_cast<int>(size));
        return Sized::Fault;
    }
    out = fixedValue(tag, bytes);
    return Sized::Read;
}

// Copies the body and unscrambles the copy.
Buffer unscrambledCopy(const unsigned char* body, std::size_t length, unsigned char key, std::size_t count)
{
    // The extra byte keeps an empty body from asking malloc for 0 bytes, which may give null and
    // would be taken for a failed allocation.
    Buffer copy(static_cast<unsigned char*>(std::malloc(length + 1)));
    if (!copy) return copy;
    std::memcpy(copy.get(), body, length);
    // The count is a header byte chosen without regard to the body, so a short body must limit it.
    // Bytes after the first count ones are left as copied.
    if (count > length) count = length;
    // The subtraction wraps within a byte: a stored 3 with key 5 becomes 254.
    for (std::size_t i = 0; i < count; ++i)
        copy[i] = static_cast<unsigned char>(copy[i] - key);
    return copy;
}

} // namespace

// Reads a count, then for each entry a key length, the key, a tag and the value. Nested calls
// advance the same cursor, so a parent resumes right after its child. Entries are merged into what
// map already holds, and false from any level ends the whole read.
bool vykutils_UnpackValueMap(const unsigned char*& cursor, fw::ValueMap& map, const unsigned char* end,
                             int depth)
{
    std::uint32_t count = 0;
    if (!readCount(cursor, end, kMinEntryBytes, "a map", count)) return false;
    if (count == 0) return true;
    map.reserve(map.size() + count);

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t keyLength = 0;
        // Equality is refused too, so at least one byte remains after the key and the tag can be
        // read without another check. With 6 bytes left, the longest key accepted is 5.
        if (!readU32(cursor, end, keyLength) || keyLength == 0 || keyLength >= remaining(cursor, end)) {
            fw::log("Out of buffer key length %u in map entry %u", keyLength, i);
            return false;
        }
        const char* keyText = reinterpret_cast<const char*>(cursor);
        // The key ends at its first zero byte, while the cursor moves by the full length. A stored
        // length of 3 holding "ab" and a terminator gives the key "ab".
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
            // The nested call fills the container's own map or vector and does not touch this map,
            // so the reference and the key text passed for messages stay valid throughout.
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
        // The value is read straight into its slot; a slot made for a value that was not
        // read (a fault or a NONE) is taken out again, and an existing value is only
        // replaced by one that was read.
        auto slot = map.try_emplace(std::move(key));
        // The key is read from the stored entry because the local string may have been moved into
        // the map.
        Sized result = readSizedValue(cursor, end, tag, slot.first->first.c_str(), false, slot.first->second);
        if (result != Sized::Read && slot.second) map.erase(slot.first);
        // A skipped NONE goes on to the next entry, so a successful read can leave fewer new
        // entries than count.
        if (result == Sized::Fault) return false;
    }
    return true;
}

// Appends to vector. Elements carry no key of their own, so key serves messages only, and a vector
// nested in a vector passes on the same one.
bool vykutils_UnpackValueVector(const unsigned char*& cursor, fw::ValueVector& vector, const char* key,
                                const unsigned char* end, int depth)
{
    std::uint32_t count = 0;
    if (!readCount(cursor, end, kMinValueBytes, key, count)) return false;
    if (count == 0) return true;
    vector.reserve(vector.size() + count);

    for (std::uint32_t i = 0; i < count; ++i) {
        // readCount proved room only for items of the smallest size. Longer early elements can use
        // up those bytes, so the tag byte has to be checked each time round.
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
            // Stays valid during the nested call, since this vector does not grow again until the
            // next element.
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
        Value value;
        // Skipped does not occur with inVector set: a NONE gives an empty value, so later elements
        // keep their positions.
        if (readSizedValue(cursor, end, tag, key, true, value) == Sized::Fault) return false;
        vector.push_back(std::move(value));
    }
    return true;
}

// Checks the header, then unscrambles and inflates as the flags ask, in that order, and unpacks
// the resulting body. Data without the magic is refused with no log line. Entries read before a
// fault remain in map even though the answer is false.
bool vykutils_DataToValueMap(const fw::Data& data, fw::ValueMap& map)
{
    const unsigned char* bytes = data.getBytes();
    std::size_t size = data.getSize();
    // The size test comes first, so the comparison and the read of the zero byte after the magic
    // both stay within the data.
    if (!bytes || size <= kMagicLength || std::memcmp(bytes, vyk_PackedMagic, kMagicLength) != 0 ||
        bytes[kMagicLength] != 0)
        return false;
    // Must precede the field reads below; it also keeps the body length from wrapping under zero.
    if (size < vyk_PackedHeaderSize) {
        fw::log("Packed data of %zu bytes is shorter than its header", size);
        return false;
    }

    std::uint32_t announced = getU32(bytes + kSizeOffset);
    std::uint32_t flags = getU32(bytes + kFlagsOffset);
    const unsigned char* body = bytes + vyk_PackedHeaderSize;
    std::size_t bodyLength = size - vyk_PackedHeaderSize;

    // Declared outside the branch because body points into it until the data has been unpacked or
    // inflated.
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

    // An uncompressed body is bounded by its real length; the announced size is not consulted.
    if (!(flags & vyk_PackedFlagCompressed)) {
        const unsigned char* cursor = body;
        return vykutils_UnpackValueMap(cursor, map, body + bodyLength);
    }

    // Refuses an impossible size before memory is allocated for it. A compressed body of 100 bytes
    // may announce at most 100 * 1032 + 64 = 103264 bytes. The product is taken in 64 bits so it
    // cannot overflow.
    if (announced > vyk_PackedMaxBodySize ||
        announced > static_cast<std::uint64_t>(bodyLength) * kMaxInflateRatio + 64) {
        fw::log("Packed data announces a body of %u bytes, more than it can hold", announced);
        return false;
    }
    Buffer inflated(static_cast<unsigned char*>(std::malloc(std::size_t{announced} + 1)));
    if (!inflated) {
        fw::log("Error allocate buffer in vykutils_DataToValueMap!");
        return false;
    }
    // Goes in as the room in the buffer and comes back as the bytes written, so zlib stops with an
    // error instead of writing past the announced size.
    uLongf inflatedLength = announced;
    int result = uncompress(inflated.get(), &inflatedLength, body, static_cast<uLong>(bodyLength));
    if (result != Z_OK) {
        fw::log("Error unzip data #:%d", result);
        return false;
    }
    // uncompress also reports Z_OK when the output is shorter than the buffer, so the length needs
    // its own check.
    if (inflatedLength != announced) {
        fw::log("Error unzip data: %lu bytes unpacked, %u announced",
                static_cast<unsigned long>(inflatedLength), announced);
        return false;
    }
    // The inflated copy replaces the scrambled one, whose memory is released before the map grows.
    // body may dangle from here on and must not be read again.
    unscrambled.reset();
    const unsigned char* cursor = inflated.get();
    return vykutils_UnpackValueMap(cursor, map, inflated.get() + inflatedLength);
}
