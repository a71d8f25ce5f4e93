// Data: ownership of the byte block through copies, moves, fastSet and takeBuffer.
// Double frees and leaks here show up under the sanitizer build.
#include "framework/base/data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace fw {
namespace {

// The block comes from malloc because a Data adopts it through fastSet and a taken block is
// released with std::free. No terminator is copied, so "hello" must be handed over with size 5.
unsigned char* mallocBytes(const char* text)
{
    const std::size_t size = std::strlen(text);
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(bytes, text, size);
    return bytes;
}

std::string textOf(const Data& data)
{
    // The explicit size is needed because the bytes have no terminator.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

TEST(DataTest, CopiesOwnTheirBytes)
{
    const unsigned char source[] = {'a', 'b', 'c'};
    Data data;
    data.copy(source, sizeof(source));
    EXPECT_NE(data.getBytes(), source);

    Data copy(data);
    EXPECT_NE(copy.getBytes(), data.getBytes());
    copy.getBytes()[0] = 'z';
    EXPECT_EQ(textOf(data), "abc");
    EXPECT_EQ(textOf(copy), "zbc");

    copy = data;
    EXPECT_EQ(textOf(copy), "abc");
    // The alias makes source and target one object; freeing the old block before reading the
    // source would lose "abc".
    const Data& sameData = copy;
    copy = sameData;
    EXPECT_EQ(textOf(copy), "abc");
}

TEST(DataTest, MoveLeavesTheSourceEmpty)
{
    Data data;
    data.fastSet(mallocBytes("hello"), 5);
    // Remembered so the test can tell a block that changed hands from a duplicate with equal
    // content.
    unsigned char* bytes = data.getBytes();

    Data moved(std::move(data));
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(moved.getBytes(), bytes);

    Data target;
    // The target already owns a block, which the move assignment must give up before adopting
    // "hello".
    target.fastSet(mallocBytes("old"), 3);
    target = std::move(moved);
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(textOf(target), "hello");
}

TEST(DataTest, FastSetAndTakeBufferHandOwnershipOver)
{
    Data data;
    data.fastSet(mallocBytes("first"), 5);
    data.fastSet(mallocBytes("second"), 6);
    EXPECT_EQ(textOf(data), "second");

    std::size_t size = 0;
    unsigned char* taken = data.takeBuffer(&size);
    EXPECT_EQ(size, 6u);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(taken), size), "second");
    std::free(taken);

    // A null source gives an empty Data with size 0, whatever size is passed.
    data.copy(nullptr, 4);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getSize(), 0u);
}

} // namespace
} // namespace fw
