// Packed value-map data: round trips in every mode, the exact byte layout, the writer's
// handling of values without an encoding, and the reader's refusal of malformed data.
#include "engine/core/data/packed_data.h"

#include "engine/core/data/flag_mask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/data/random.h"
#include "framework/base/log.h"

using fw::Value;
using fw::ValueMap;
using fw::ValueVector;

namespace {

// Collects log lines while alive.
class LogCapture
{
public:
    // The sink it replaces is kept for the destructor, and lines do not reach that sink meanwhile.
    // The new sink holds a pointer to this object, so the object must not move or be copied while
    // installed.
    LogCapture()
    {
        _old = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Puts back the sink found at construction, so captures that overlap must end in reverse
    // order, as local variables do.
    ~LogCapture() { fw::setLogSink(_old); }
    // Compares whole lines, so an expected message must be complete, numbers and key names
    // included.
    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line == text) return true;
        return false;
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    std::vector<std::string> lines;

private:
    fw::LogSink _old;
};

// Builds packed bodies byte by byte.
struct BodyBuilder
{
    // The body only; packedFrom puts the header in front of it.
    std::vector<unsigned char> bytes;
    // Keeps the low eight bits and returns the builder, so that calls chain in the order the bytes
    // are laid out.
    BodyBuilder& u8(unsigned v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // Writes the lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    BodyBuilder& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    // Adds the closing zero that strings carry in the body. Following it with u8(0) gives a string
    // that ends before its declared size.
    BodyBuilder& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    // The length written counts the closing zero, so key "k" becomes 2, 0, 0, 0, 'k', 0.
    BodyBuilder& key(const std::string& k) { return u32(static_cast<std::uint32_t>(k.size() + 1)).text(k); }
};

// Reads a number stored lowest byte first. The tests use offset 32 for the size field and 36 for
// the flags; the data must reach at least four bytes past the offset, which is not checked here.
std::uint32_t headerU32(const fw::Data& data, std::size_t offset)
{
    const unsigned char* b = data.getBytes() + offset;
    // The top byte is widened to unsigned before the shift, because a value of 128 or more moved
    // up by 24 bits does not fit a signed int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// Packed data made of a fresh header and the given body.
fw::Data packedFrom(const std::vector<unsigned char>& body, std::uint32_t flags = 0,
                    std::uint32_t sizeField = 0xFFFFFFFF)
{
    std::vector<unsigned char> bytes(vyk_PackedHeaderSize);
    vykutils_InitDataHeader(bytes.data());
    // 0xFFFFFFFF means "use the real body length", so a test can announce any wrong size except
    // that one.
    std::uint32_t size = sizeField == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : sizeField;
    for (int i = 0; i < 4; ++i) {
        // Fills the size field in bytes 32 to 35 and the flags in bytes 36 to 39, one byte of each
        // per step.
        bytes[32 + i] = static_cast<unsigned char>(size >> (8 * i));
        bytes[36 + i] = static_cast<unsigned char>(flags >> (8 * i));
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    fw::Data data;
    data.copy(bytes.data(), bytes.size());
    return data;
}

// A nested map with every encodable type; big enough that compression pays.
ValueMap richMap()
{
    ValueMap inner;
    inner["name"] = Value("inner node");
    inner["scale"] = Value(0.75f);
    inner["empty"] = Value("");
    ValueVector mixed;
    mixed.push_back(Value(2.5));
    mixed.push_back(Value(true));
    mixed.push_back(Value(false));
    // The same inner map also appears directly under "map", so nesting is covered both through a
    // vector and through a map.
    mixed.push_back(Value(inner));
    mixed.push_back(Value(ValueVector{Value(1), Value("two")}));
    mixed.push_back(Value(ValueVector()));
    ValueMap map;
    map["int"] = Value(-123456);
    map["float"] = Value(3.25f);
    // Far outside the float range, so storing it as a float on the way would show.
    map["double"] = Value(-1.0e300);
    map["yes"] = Value(true);
    map["no"] = Value(false);
    // Three hundred equal characters give compression something to shrink.
    map["text"] = Value(std::string(300, 'x'));
    map["vector"] = Value(mixed);
    map["map"] = Value(inner);
    // An empty map is allowed as a nested value, although an empty map at the top level is
    // refused.
    map["emptyMap"] = Value(ValueMap());
    return map;
}

// Equality that compares floating-point values by their bits, so a NaN equals itself.
bool sameBits(const Value& a, const Value& b);

// Keys are unique, so equal sizes plus finding every key of a in b proves both hold the same keys;
// order plays no part.
bool sameBits(const ValueMap& a, const ValueMap& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& entry : a) {
        auto other = b.find(entry.first);
        if (other == b.end() || !sameBits(entry.second, other->second)) return false;
    }
    return true;
}

// Types are compared first, so an integer 1 and a double 1.0 differ. Vectors and maps recurse, so
// a NaN deep inside is still compared by its bits.
bool sameBits(const Value& a, const Value& b)
{
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
    case Value::Type::FLOAT: {
        float x = a.asFloat(), y = b.asFloat();
        // With == a NaN would differ from itself, and 0.0 would equal -0.0.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Value::Type::DOUBLE: {
        double x = a.asDouble(), y = b.asDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Value::Type::VECTOR: {
        const ValueVector& x = a.asValueVector();
        const ValueVector& y = b.asValueVector();
        // Must come before the loop, which indexes y by the size of x.
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameBits(x[i], y[i])) return false;
        return true;
    }
    case Value::Type::MAP:
        return sameBits(a.asValueMap(), b.asValueMap());
    default:
        return a == b;
    }
}

// A failed write is recorded as a test failure but does not stop the caller, which then gets
// whatever data holds.
fw::Data pack(const ValueMap& map, bool compress, bool scramble)
{
    fw::Data data;
    EXPECT_TRUE(vykutils_ValueMapToData(&map, data, compress, scramble));
    return data;
}

} // namespace

TEST(PackedData, RoundTripInEveryMode)
{
    // A fixed seed makes a failing run repeat with the same random numbers.
    vykutils_RandomSeed(7);
    const ValueMap source = richMap();
    for (bool compress : {false, true}) {
        for (bool scramble : {false, true}) {
            SCOPED_TRACE(testing::Message() << "compress " << compress << " scramble " << scramble);
            fw::Data data = pack(source, compress, scramble);
            ASSERT_GE(data.getSize(), vyk_PackedHeaderSize);
            // The text is read up to its first zero byte, so this also shows that the magic is
            // terminated inside the header.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes())), "ZAROR_data_180517");
            std::uint32_t flags = headerU32(data, 36);
            // Bit 0 marks a compressed body and bit 1 a scrambled one; with both, the flags are 3.
            EXPECT_EQ(flags, (compress ? 1u : 0u) | (scramble ? 2u : 0u));
            if (!compress) {
                EXPECT_EQ(headerU32(data, 32), data.getSize() - vyk_PackedHeaderSize);
            }
            if (scramble) {
                // Byte 40 holds the key added to the scrambled bytes, and byte 41 how many bytes
                // at the start of the body were changed.
                EXPECT_GE(data.getBytes()[40], 15);
                EXPECT_LE(data.getBytes()[40], 242);
                EXPECT_GE(data.getBytes()[41], 30);
                EXPECT_LE(data.getBytes()[41], 40);
            } else {
                EXPECT_EQ(data.getBytes()[40], 30);
            }
            ValueMap read;
            EXPECT_TRUE(vykutils_DataToValueMap(data, read));
            // Value equality goes through all nested levels, so this one check covers every type
            // in the map.
            EXPECT_EQ(read, source);
        }
    }
}

TEST(PackedData, CompressedSizeFieldIsTheUncompressedBodyLength)
{
    const ValueMap source = richMap();
    fw::Data plain = pack(source, false, false);
    fw::Data compressed = pack(source, true, false);
    EXPECT_LT(compressed.getSize(), plain.getSize());
    // The field tells how long the body is once inflated, not how many bytes follow the header, so
    // it has to match the body of the uncompressed variant.
    EXPECT_EQ(headerU32(compressed, 32), plain.getSize() - vyk_PackedHeaderSize);
}

TEST(PackedData, OneIntegerEntryBodyByteForByte)
{
    ValueMap map{{"a", Value(5)}};
    fw::Data data = pack(map, false, false);
    // Read in order: entry count 1, key length 2, the key 'a' with its zero, tag 2 for an integer,
    // value size 4 and the value 5. That makes 4 + 4 + 2 + 1 + 4 + 4 = 19 bytes.
    const std::vector<unsigned char> expected = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 4, 0, 0, 0, 5, 0, 0, 0};
    ASSERT_EQ(data.getSize(), vyk_PackedHeaderSize + 19);
    EXPECT_EQ(
        std::vector<unsigned char>(data.getBytes() + vyk_PackedHeaderSize, data.getBytes() + data.getSize()),
        expected);
    EXPECT_EQ(headerU32(data, 32), 19u);
    EXPECT_EQ(headerU32(data, 36), 0u);
    // The magic has 17 characters; the 19 compared bytes include the two zeros after it.
    EXPECT_EQ(std::memcmp(data.getBytes(), "ZAROR_data_180517\0\0", 19), 0);

    // Compression cannot shrink 19 bytes: the body stays as it is and bit 0 stays clear.
    fw::Data tried = pack(map, true, false);
    // The flags describe what was done, not what was asked for; a set bit 0 would make the reader
    // inflate plain bytes.
    EXPECT_EQ(headerU32(tried, 36), 0u);
    EXPECT_EQ(headerU32(tried, 32), tried.getSize() - vyk_PackedHeaderSize);
    EXPECT_EQ(std::vector<unsigned char>(tried.getBytes() + vyk_PackedHeaderSize,
                                         tried.getBytes() + tried.getSize()),
              expected);
}

TEST(PackedData, ShortScrambledBodyLeavesItsLastByte)
{
    ValueMap map{{"a", Value(5)}};
    const std::vector<unsigned char> plain = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 4, 0, 0, 0, 5, 0, 0, 0};
    // Several seeds, so the result does not hang on one particular key.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        vykutils_RandomSeed(seed);
        fw::Data data = pack(map, false, true);
        const unsigned char* header = data.getBytes();
        const unsigned char* body = header + vyk_PackedHeaderSize;
        unsigned key = header[40];
        // A body of 19 bytes is shorter than the 30 to 40 bytes otherwise scrambled, so the count
        // drops to one less than the body length.
        EXPECT_EQ(header[41], 18);
        // The addition wraps at 256, which the cast reproduces: 'a' is 97, and with key 242 the
        // sum 339 is stored as 83.
        for (std::size_t i = 0; i < 18; ++i)
            EXPECT_EQ(body[i], static_cast<unsigned char>(plain[i] + key)) << i;
        EXPECT_EQ(body[18], plain[18]);
        ValueMap read;
        EXPECT_TRUE(vykutils_DataToValueMap(data, read));
        EXPECT_EQ(read, map);
    }
}

TEST(PackedData, EmptyOrAbsentMapIsRefusedAndOutputKept)
{
    fw::Data out;
    // Recognisable old content, so that a refused call which clears or partly fills the output is
    // noticed.
    const unsigned char previous[] = {9, 8, 7};
    out.copy(previous, sizeof previous);
    ValueMap empty;
    EXPECT_FALSE(vykutils_ValueMapToData(&empty, out, true, true));
    EXPECT_FALSE(vykutils_ValueMapToData(nullptr, out, false, false));
    ASSERT_EQ(out.getSize(), 3u);
    EXPECT_EQ(std::memcmp(out.getBytes(), previous, 3), 0);
}

TEST(PackedData, ReadAssignsByKeyAndKeepsOtherKeys)
{
    // One key that the packed data also has and one that it lacks: the first must be overwritten,
    // the second left alone.
    ValueMap target{{"keep", Value("old")}, {"a", Value("replaced")}};
    fw::Data data = pack(ValueMap{{"a", Value(5)}}, false, false);
    EXPECT_TRUE(vykutils_DataToValueMap(data, target));
    EXPECT_EQ(target.at("a"), Value(5));
    EXPECT_EQ(target.at("keep"), Value("old"));

    // A body with count 0 reads as true and adds nothing.
    EXPECT_TRUE(vykutils_DataToValueMap(packedFrom(BodyBuilder().u32(0).bytes), target));
    EXPECT_EQ(target.size(), 2u);
}

TEST(PackedData, SameDataReadsTwiceAndStaysUnchanged)
{
    const ValueMap source = richMap();
    for (bool compress : {false, true}) {
        fw::Data data = pack(source, compress, true);
        // A copy of the bytes before any read. Scrambling must be undone outside the caller's
        // data; undone in place, a second read would subtract the key from bytes already restored.
        const std::vector<unsigned char> before(data.getBytes(), data.getBytes() + data.getSize());
        ValueMap first, second;
        EXPECT_TRUE(vykutils_DataToValueMap(data, first));
        EXPECT_TRUE(vykutils_DataToValueMap(data, second));
        EXPECT_EQ(first, source);
        EXPECT_EQ(second, source);
        EXPECT_EQ(std::vector<unsigned char>(data.getBytes(), data.getBytes() + data.getSize()), before);
    }
}

TEST(PackedData, NoneEntryReadsBackAsMissingKey)
{
    // The empty value sits among ordinary ones, so the test also shows that the reader finds the
    // next entry after it.
    ValueMap source{{"before", Value(1)}, {"gone", Value()}, {"after", Value("x")}};
    LogCapture log;
    fw::Data data = pack(source, false, false);
    ValueMap read;
    EXPECT_TRUE(vykutils_DataToValueMap(data, read));
    // The entry is reported twice, once while packing and once while unpacking, so it does reach
    // the packed data and is dropped by the reader.
    EXPECT_TRUE(log.contains("PackValueMap: key gone type NONE")) << log.all();
    EXPECT_TRUE(log.contains("Unpack key:gone value type NONE")) << log.all();
    EXPECT_EQ(read, (ValueMap{{"before", Value(1)}, {"after", Value("x")}}));
}

// Values without an encoding of their own are written so that the data always reads back.
TEST(PackedData, ValuesWithoutEncodingStillReadBack)
{
    fw::ValueMapIntKey intKeys{{1, Value("one")}};
    // Mixes plain integers with an empty value, a map with integer keys and a byte, so that a
    // wrong element count or a shifted position shows in the result.
    ValueVector vector{Value(1), Value(), Value(intKeys), Value(static_cast<unsigned char>('z')), Value(2)};
    ValueMap source{
        {"byte", Value(static_cast<unsigned char>(200))},
        {"small", Value(123u)},
        {"large", Value(4000000000u)},
        {"intKeys", Value(intKeys)},
        {"vector", Value(vector)},
    };
    LogCapture log;
    fw::Data data = pack(source, false, false);
    ValueMap read;
    ASSERT_TRUE(vykutils_DataToValueMap(data, read)) << log.all();
    EXPECT_TRUE(log.contains("PackValueMap: key intKeys type INT_KEY_MAP not written")) << log.all();
    EXPECT_TRUE(log.contains("PackValueVector: element 2 type INT_KEY_MAP not written")) << log.all();

    EXPECT_EQ(read.count("intKeys"), 0u);
    // Bytes and small unsigned numbers come back as plain integers, so their type changes while
    // the number stays.
    EXPECT_EQ(read.at("byte"), Value(200));
    EXPECT_EQ(read.at("small"), Value(123));
    // Four thousand million is above the int limit of 2147483647, so it comes back as a double,
    // which holds it exactly.
    EXPECT_EQ(read.at("large"), Value(4000000000.0));
    // The NONE element keeps its place; the INT_KEY_MAP element is left out.
    EXPECT_EQ(read.at("vector"), Value(ValueVector{Value(1), Value(), Value('z' + 0), Value(2)}));
}

TEST(PackedData, NestingIsLimitedOnBothSides)
{
    // A chain of maps as deep as allowed round trips; one more level is refused.
    auto chain = [](int levels) {
        // Each step wraps the map in one more, so chain(n) has n + 1 levels, counting the one that
        // holds the leaf.
        ValueMap map{{"leaf", Value(1)}};
        for (int i = 0; i < levels; ++i)
            map = ValueMap{{"k", Value(std::move(map))}};
        return map;
    };
    // With the top map counted, this is exactly vyk_PackedMaxDepth levels, the deepest that is
    // accepted.
    ValueMap deepest = chain(vyk_PackedMaxDepth - 1);
    fw::Data data;
    ASSERT_TRUE(vykutils_ValueMapToData(&deepest, data, false, false));
    ValueMap read;
    EXPECT_TRUE(vykutils_DataToValueMap(data, read));
    EXPECT_EQ(read, deepest);

    LogCapture log;
    ValueMap tooDeep = chain(vyk_PackedMaxDepth);
    fw::Data refused;
    EXPECT_FALSE(vykutils_ValueMapToData(&tooDeep, refused, false, false));
    // The refusal must come before anything is handed to the output.
    EXPECT_TRUE(refused.isNull());

    // A hostile body of 100000 nested maps (and one of vectors) is refused without
    // recursing that deep.
    for (unsigned tag : {9u, 8u}) {
        BodyBuilder body;
        // The outermost level is always a map with one key; the repeated levels below it depend on
        // the tag.
        body.u32(1).key("k");
        for (int i = 0; i < 100000; ++i) {
            body.u8(tag).u32(1);
            // Map entries carry a key and vector elements do not, so only tag 9 needs one at each
            // level.
            if (tag == 9) body.key("k");
        }
        // Ends the chain with a valid integer, so that the body is complete and depth is the only
        // reason to refuse it.
        body.u8(2).u32(4).u32(1);
        ValueMap target;
        EXPECT_FALSE(vykutils_DataToValueMap(packedFrom(body.bytes), target));
    }
    EXPECT_TRUE(log.contains("Packed data nested deeper than 512 levels at key:k")) << log.all();
}

// Every prefix of valid packed data is refused, whatever the mode.
TEST(PackedData, EveryTruncationIsRefused)
{
    const ValueMap source = richMap();
    // Keeps the messages of all the refused reads out of the test output.
    LogCapture quiet;
    for (bool compress : {false, true}) {
        for (bool scramble : {false, true}) {
            fw::Data data = pack(source, compress, scramble);
            // Starts at zero and stops one byte short of the whole, so the cuts fall in the
            // header, inside numbers and keys, and just before the last byte.
            for (std::size_t length = 0; length < data.getSize(); ++length) {
                fw::Data prefix;
                prefix.copy(data.getBytes(), length);
                ValueMap read;
                ASSERT_FALSE(vykutils_DataToValueMap(prefix, read))
                    << "prefix " << length << " compress " << compress << " scramble " << scramble;
            }
        }
    }
}

// Corrupted data never crashes; whatever it reads as true packs and reads back equal.
TEST(PackedData, RandomCorruptionIsHandled)
{
    vykutils_RandomSeed(99);
    const ValueMap source = richMap();
    LogCapture quiet;
    for (bool compress : {false, true}) {
        // Left unscrambled, so a changed byte lands directly on a count, size, tag or value, or on
        // the compressed stream.
        fw::Data original = pack(source, compress, false);
        for (int round = 0; round < 2000; ++round) {
            fw::Data data(original);
            int flips = vykcom_RandomInt(1, 4);
            for (int i = 0; i < flips; ++i) {
                // The offset starts after the header and ends at the last byte, so the magic, size
                // and flags stay intact and the damage reaches the body reader.
                std::size_t at = vyk_PackedHeaderSize +
                                 static_cast<std::size_t>(vykcom_RandomInt(
                                     0, static_cast<int>(data.getSize() - vyk_PackedHeaderSize - 1)));
                data.getBytes()[at] = static_cast<unsigned char>(vykcom_RandomInt(0, 255));
            }
            ValueMap read;
            // Refusal is a valid outcome here. An empty result is skipped as well, because the
            // writer refuses an empty map and the next step would fail.
            if (!vykutils_DataToValueMap(data, read) || read.empty()) continue;
            fw::Data again;
            ASSERT_TRUE(vykutils_ValueMapToData(&read, again, compress, true));
            ValueMap reread;
            ASSERT_TRUE(vykutils_DataToValueMap(again, reread));
            // Random bytes can form a NaN, which ordinary equality would report as a difference.
            EXPECT_TRUE(sameBits(reread, read));
        }
    }
}

struct MalformedCase
{
    const char* name;
    // The body without a header; packedFrom adds a correct one, so the fault under test is the one
    // in these bytes.
    std::vector<unsigned char> body;
    const char* message; // the log line the reader must give
};

TEST(PackedData, MalformedBodiesAreRefusedWithTheirMessage)
{
    // The tags used are 2 integer, 4 float, 5 double, 6 bool, 7 string, 8 vector and 9 map, each
    // followed by a size or count. For numbers the message gives the expected size first; for
    // strings it gives the length up to the first zero and then the declared size, so 'a', 0, 0
    // with size 3 reports 1 != 3.
    const std::vector<MalformedCase> cases = {
        {"count far beyond the data", BodyBuilder().u32(0xFFFFFFFF).bytes,
         "Count 4294967295 of a map is larger than the packed data holds"},
        {"key longer than the data", BodyBuilder().u32(1).u32(1000).text("k").u8(2).u32(0).u32(0).bytes,
         "Out of buffer key length 1000 in map entry 0"},
        {"string size beyond the data", BodyBuilder().u32(1).key("s").u8(7).u32(100).text("ab").bytes,
         "Out of buffer key:s str value size 100"},
        {"string shorter than its size", BodyBuilder().u32(1).key("s").u8(7).u32(3).text("a").u8(0).bytes,
         "Unpack string value map error key:s value size different 1 != 3"},
        {"integer of 3 bytes", BodyBuilder().u32(1).key("i").u8(2).u32(3).u8(1).u8(2).u8(3).bytes,
         "Unpack integer value map error key:i value size different 4 != 3"},
        {"float of 8 bytes", BodyBuilder().u32(1).key("f").u8(4).u32(8).u32(0).u32(0).bytes,
         "Unpack float value map error key:f value size different 4 != 8"},
        {"double of 4 bytes", BodyBuilder().u32(1).key("d").u8(5).u32(4).u32(0).bytes,
         "Unpack double value map error key:d value size different 8 != 4"},
        {"bool of 2 bytes", BodyBuilder().u32(1).key("b").u8(6).u32(2).u8(1).u8(0).bytes,
         "Unpack bool value map error key:b value size different 1 != 2"},
        {"integer size beyond the data", BodyBuilder().u32(1).key("i").u8(2).u32(4).u8(1).u8(2).bytes,
         "Out of buffer key:i value size 4"},
        {"unsigned tag in a map", BodyBuilder().u32(1).key("x").u8(3).u32(4).u32(1).bytes,
         "Wrong value type 3 key:x"},
        {"unknown tag in a vector", BodyBuilder().u32(1).key("v").u8(8).u32(1).u8(11).u32(1).u8(0).bytes,
         "Wrong value type 11 in vector:v"},
        {"vector count beyond the data", BodyBuilder().u32(1).key("v").u8(8).u32(0x10000000).u8(2).bytes,
         "Count 268435456 of v is larger than the packed data holds"},
        {"vector string beyond the data",
         BodyBuilder().u32(1).key("v").u8(8).u32(1).u8(7).u32(50).text("a").bytes,
         "Out of buffer in vector key:v str size 50"},
        {"vector string with an inner zero",
         BodyBuilder().u32(1).key("v").u8(8).u32(1).u8(7).u32(3).text("a").u8(0).bytes,
         "Unpack string value vector error value size different 1 != 3"},
        {"vector integer of 2 bytes",
         BodyBuilder().u32(1).key("v").u8(8).u32(1).u8(2).u32(2).u8(0).u8(0).bytes,
         "Unpack integer value vector error value size different 4 != 2"},
        {"vector double of 4 bytes", BodyBuilder().u32(1).key("v").u8(8).u32(1).u8(5).u32(4).u32(0).bytes,
         "Unpack double value map error value size different 8 != 4"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so a message from an earlier row cannot satisfy this one.
        LogCapture log;
        ValueMap read;
        EXPECT_FALSE(vykutils_DataToValueMap(packedFrom(c.body), read));
        EXPECT_TRUE(log.contains(c.message)) << log.all();
    }
}

TEST(PackedData, EntriesBeforeAFaultStay)
{
    BodyBuilder body;
    // Announces three entries: a good integer, a nested map that breaks at its second entry, and a
    // well-formed integer that must not be reached.
    body.u32(3).key("first").u8(2).u32(4).u32(42);
    // The entry "bad" is a bool with size 4 where 1 is required; "inner" before it is valid.
    body.key("nested").u8(9).u32(2).key("inner").u8(6).u32(1).u8(1).key("bad").u8(6).u32(4).u32(1);
    body.key("never").u8(2).u32(4).u32(7);
    LogCapture log;
    ValueMap read;
    EXPECT_FALSE(vykutils_DataToValueMap(packedFrom(body.bytes), read));
    EXPECT_EQ(read.at("first"), Value(42));
    // The partly read nested map is kept with the entries it had before the fault, so a caller
    // that gets false may still find new keys in its map.
    EXPECT_EQ(read.at("nested"), Value(ValueMap{{"inner", Value(true)}}));
    EXPECT_EQ(read.count("never"), 0u);
}

TEST(PackedData, BadHeadersAreRefused)
{
    // A valid body of 19 bytes, shared by the cases below so that the header or the mode is what
    // makes them fail.
    const std::vector<unsigned char> one = BodyBuilder().u32(1).key("a").u8(2).u32(4).u32(5).bytes;
    ValueMap read;
    {
        // Not packed data at all: refused without a message.
        LogCapture log;
        fw::Data text;
        // Matches the magic up to its last character, where a space stands in place of the 7, so
        // comparing only the beginning would accept it.
        const char* words = "ZAROR_data_18051 is not the magic, and this text is long enough to hold a header"
                            " of one hundred and ninety two bytes, which it needs to be read at all; padding"
                            " padding padding padding";
        text.copy(reinterpret_cast<const unsigned char*>(words), std::strlen(words));
        EXPECT_FALSE(vykutils_DataToValueMap(text, read));
        EXPECT_FALSE(vykutils_DataToValueMap(fw::Data(), read));
        EXPECT_TRUE(log.lines.empty()) << log.all();
    }
    {
        LogCapture log;
        fw::Data full = packedFrom(one);
        fw::Data shortData;
        // The magic is intact but the header is cut off, so this case is reported, unlike data
        // that does not begin with the magic.
        shortData.copy(full.getBytes(), 100);
        EXPECT_FALSE(vykutils_DataToValueMap(shortData, read));
        EXPECT_TRUE(log.contains("Packed data of 100 bytes is shorter than its header")) << log.all();
    }
    {
        // A compressed body that announces far more than it can inflate to.
        LogCapture log;
        // Flag 1 marks the body as compressed, and 0xF0000000 is the 4026531840 in the message.
        // The size is checked against what so few bytes could inflate to.
        EXPECT_FALSE(vykutils_DataToValueMap(packedFrom(one, 1, 0xF0000000), read));
        EXPECT_TRUE(log.contains("Packed data announces a body of 4026531840 bytes, more than it can hold"))
            << log.all();
    }
    {
        // Not zlib data.
        LogCapture log;
        // 19 is a believable size, so the call gets as far as zlib, whose code -3 means invalid
        // data.
        EXPECT_FALSE(vykutils_DataToValueMap(packedFrom(one, 1, 19), read));
        EXPECT_TRUE(log.contains("Error unzip data #:-3")) << log.all();
    }
    // All cases above share this map, so one check shows that none of them left an entry behind.
    EXPECT_TRUE(read.empty());

    // A compressed body that inflates to fewer or more bytes than announced.
    fw::Data good = pack(richMap(), true, false);
    std::uint32_t size = headerU32(good, 32);
    // Off by one in each direction: one byte too many announced, then one too few.
    for (std::uint32_t announced : {size + 1, size - 1}) {
        fw::Data data(good);
        for (int i = 0; i < 4; ++i)
            data.getBytes()[32 + i] = static_cast<unsigned char>(announced >> (8 * i));
        LogCapture log;
        ValueMap target;
        EXPECT_FALSE(vykutils_DataToValueMap(data, target)) << announced;
        EXPECT_FALSE(log.lines.empty());
        // Nothing may be unpacked before the inflated length is known to match the announced one.
        EXPECT_TRUE(target.empty());
    }
}

namespace {

// Bits 0, 2, 5 and 63 have names; the others are null.
const char* const* flagNames()
{
    // Static, so the returned pointer stays valid after the call, and the empty initialiser sets
    // every name not assigned below to null.
    static const char* names[64] = {};
    names[0] = "Main";
    names[2] = "Disabled";
    names[5] = "Hidden";
    names[63] = "Last";
    return names;
}

} // namespace

TEST(FlagMask, ToTextNamesSetBitsInOrderAndSkipsUnnamedBits)
{
    struct Case
    {
        // Bit 63 is in use, so the mask needs all 64 bits, and the rows shift 1ull because a plain
        // int is too narrow.
        std::uint64_t mask;
        const char* text;
    };
    // Names come out from the lowest bit up, each followed by a comma, the last one included. Bits
    // 1 and 3 have no name and leave no gap, so that row gives only "Last,".
    const std::vector<Case> cases = {
        {0, ""},
        {1, "Main,"},
        {(1ull << 5) | (1ull << 0) | (1ull << 2), "Main,Disabled,Hidden,"},
        {(1ull << 1) | (1ull << 3) | (1ull << 63), "Last,"},
        {~0ull, "Main,Disabled,Hidden,Last,"},
    };
    for (const Case& c : cases) {
        // Old content in the output shows that the call replaces the text and does not append to
        // it.
        std::string text = "previous text";
        vykcom_FlagMaskToText(c.mask, text, flagNames());
        EXPECT_EQ(text, c.text) << c.mask;
    }
}

TEST(FlagMask, FromTextMatchesNamesWithoutCase)
{
    struct Case
    {
        const char* text;
        std::uint64_t mask;
    };
    // Empty and unknown words are skipped. Spaces are not trimmed: "Main " does not match Main, so
    // the last row sets only bit 2.
    const std::vector<Case> cases = {
        {"", 0},
        {"main", 1},
        {"Disabled,MAIN", (1ull << 2) | 1},
        {",,hidden,,unknown,last,", (1ull << 5) | (1ull << 63)},
        {"Main ,Disabled", 1ull << 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vykcom_FlagMaskFromText(c.text, flagNames()), c.mask) << c.text;

    // A text naming Main and then Disabled comes back in bit order.
    std::string text;
    // The comma after the last name is harmless when such text is read again, since empty words
    // are skipped.
    vykcom_FlagMaskToText(vykcom_FlagMaskFromText("Disabled,Main", flagNames()), text, flagNames());
    EXPECT_EQ(text, "Main,Disabled,");
}
