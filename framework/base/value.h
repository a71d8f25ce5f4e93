// Value: the framework's variant for parameters, data files and saved state, with
// ValueMap (string keys), ValueMapIntKey (int keys) and ValueVector.
// Type numbers are written into files and must never change. Conversions follow the
// framework's rules: strings convert with atoi/strtoul/atof in the "C" locale, a string is
// false only when it is exactly "0" or "false", NONE converts to 0, "" and false.
#pragma once

#include "framework/base/recycling_allocator.h"
#include "framework/base/string_map.h"

#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = StringMap<Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        UNSIGNED = 3,
        FLOAT = 4,
        DOUBLE = 5,
        BOOLEAN = 6,
        STRING = 7,
        VECTOR = 8,
        MAP = 9,
        INT_KEY_MAP = 10,
    };

    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The container accessors return the held container. Asked of a value of another type,
    // the const forms return a shared empty container and the non-const forms turn the value
    // into an empty container of that type, so that bad data never leads to a crash.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }
    // A short readable dump, for logs.
    std::string getDescription() const;

    void clear();

private:
    void reset(Type type);
    void copyFrom(const Value& other);
    // Takes over other's content and leaves other NONE.
    void moveFrom(Value& other) noexcept;
    // The string is kept inside the value itself (one allocation less per text value).
    std::string& str() { return *std::launder(reinterpret_cast<std::string*>(_field.strStorage)); }
    const std::string& str() const
    {
        return *std::launder(reinterpret_cast<const std::string*>(_field.strStorage));
    }

    Type _type = Type::NONE;
    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        alignas(std::string) unsigned char strStorage[sizeof(std::string)];
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
};

namespace utils {
// The framework's text-to-number rule: digits after the decimal point are cut to 7 (an
// exponent that follows them is kept), then the text is read with atof.
double atof(const char* text);
} // namespace utils

} // namespace fw
