// Owned byte blocks.
#include "framework/base/data.h"

#include <cstdlib>
#include <cstring>

namespace fw {

// Manages one malloc block per object: copying duplicates it, moving and takeBuffer() hand it over
// and leave the source empty, and clear() releases it with free().
const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size)
{
    other._bytes = nullptr;
    other._size = 0;
}

Data& Data::operator=(const Data& other)
{
    // copy() frees the current block first, so self-assignment would otherwise read freed memory.
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

Data::~Data() { clear(); }

void Data::copy(const unsigned char* bytes, std::size_t size)
{
    clear();
    if (bytes == nullptr || size == 0) return;
    _bytes = static_cast<unsigned char*>(std::malloc(size));
    // The object stays empty here, because _size is set only once the bytes are in place.
    if (_bytes == nullptr) return;
    std::memcpy(_bytes, bytes, size);
    _size = size;
}

void Data::fastSet(unsigned char* bytes, std::size_t size)
{
    // Passing the buffer already held changes only its size; freeing it would leave _bytes
    // dangling.
    if (bytes != _bytes) clear();
    _bytes = bytes;
    _size = bytes ? size : 0;
}

void Data::clear()
{
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

unsigned char* Data::takeBuffer(std::size_t* size)
{
    unsigned char* bytes = _bytes;
    if (size) *size = _size;
    _bytes = nullptr;
    _size = 0;
    return bytes;
}

} // namespace fw
