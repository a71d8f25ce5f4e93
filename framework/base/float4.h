// Float4: four floats handled as one value with the compiler's vector extension, for the hot
// transform loops (a matrix column, or a point being transformed). Loads and stores copy
// bytes, so any float array will do whatever its alignment. Each lane follows the same
// operations, in the same order, as the scalar expression it replaces.
#pragma once

#include <cstring>

namespace fw {

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 loadFloat4(const float* source)
{
    Float4 value;
    std::memcpy(&value, source, sizeof(value));
    return value;
}

inline void storeFloat4(float* target, Float4 value)
{
    std::memcpy(target, &value, sizeof(value));
}

} // namespace fw
