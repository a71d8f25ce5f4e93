// Fuzz target of the packed value-map data reader: any input must be read without a fault,
// and whatever it reads must pack again and read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/data/packed_data.h"
#include "framework/base/log.h"

namespace {

// Equality that compares floating-point values by their bits, so a NaN equals itself.
bool sameBits(const fw::Value& a, const fw::Value& b);

bool sameBits(const fw::ValueMap& a, const fw::ValueMap& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& entry : a) {
        auto other = b.find(entry.first);
        if (other == b.end() || !sameBits(entry.second, other->second)) return false;
    }
    return true;
}

bool sameBits(const fw::Value& a, const fw::Value& b)
{
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
    case fw::Value::Type::FLOAT: {
        float x = a.asFloat(), y = b.asFloat();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case fw::Value::Type::DOUBLE: {
        double x = a.asDouble(), y = b.asDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case fw::Value::Type::VECTOR: {
        const fw::ValueVector& x = a.asValueVector();
        const fw::ValueVector& y = b.asValueVector();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameBits(x[i], y[i])) return false;
        return true;
    }
    case fw::Value::Type::MAP:
        return sameBits(a.asValueMap(), b.asValueMap());
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;

    fw::Data input;
    input.copy(bytes, size);
    fw::ValueMap read;
    if (!vykutils_DataToValueMap(input, read) || read.empty()) return 0;

    fw::Data packed;
    if (!vykutils_ValueMapToData(&read, packed, true, true)) std::abort();
    fw::ValueMap again;
    if (!vykutils_DataToValueMap(packed, again) || !sameBits(read, again)) std::abort();
    return 0;
}
