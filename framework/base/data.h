// Data: an owned block of bytes (file contents, packed data).
#pragma once

#include <cstddef>

namespace fw {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    unsigned char* getBytes() const { return _bytes; }
    std::size_t getSize() const { return _size; }
    // True when there are no bytes.
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Copies size bytes from bytes.
    void copy(const unsigned char* bytes, std::size_t size);
    // Takes ownership of a buffer allocated with malloc; it is freed with free().
    void fastSet(unsigned char* bytes, std::size_t size);
    void clear();
    // Gives up ownership of the buffer; the caller frees it with free().
    unsigned char* takeBuffer(std::size_t* size = nullptr);

private:
    unsigned char* _bytes = nullptr;
    std::size_t _size = 0;
};

} // namespace fw
